/*
 * Builds the text of a Text Me message from one item and picks the address it goes to. The
 * overload that takes the store reads its four settings and hands them on, so the rule for the
 * mode stands in one place.
 */
#include "TextMeMessage.h"

#include "store/Dates.h"
#include "store/ItemStore.h"
#include "store/Utf8.h"

QByteArray ComposeTextMeMessage(const ItemRecord& item)
{
    // Each text is converted on its own and appended whole.
    QByteArray message = EncodeUtf8(item.m_strSummary);
    message += '/';
    if (item.m_bHasNextDue)
    {
        message += "Next Due: ";
        message += EncodeUtf8(FormatDate(item.m_tNextDue, QStringLiteral("%Y-%b-%d")));
        message += '/';
    }
    for (const LabeledField& field : item.m_fields)
    {
        // An empty value drops the label too: "Phone" without a value adds nothing, with "12" it
        // adds "Phone: 12 /".
        if (field.m_strValue.isEmpty())
            continue;
        message += EncodeUtf8(field.m_strLabel);
        message += ": ";
        message += EncodeUtf8(field.m_strValue);
        message += " /";
    }
    if (!item.m_strDescription.isEmpty())
        message += EncodeUtf8(item.m_strDescription);
    return message;
}

QString GetTextMeRecipient(const ItemStore& store)
{
    return GetTextMeRecipient(store.m_nTextMeMode, store.m_strPhoneNumber, store.m_strCarrierSuffix,
                              store.m_strEmail);
}

QString GetTextMeRecipient(int nMode, const QString& strPhone, const QString& strSuffix,
                           const QString& strEmail)
{
    return nMode == 0 ? strPhone + strSuffix : strEmail;
}

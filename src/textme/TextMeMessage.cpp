/*
 * Flattens an item into slash-separated UTF-8 text and works out which stored address it goes to.
 */
#include "TextMeMessage.h"

#include "store/Dates.h"
#include "store/ItemStore.h"
#include "store/Utf8.h"

// A summary "Car" without a due date, one field "Plate" with the value "X1" and the description
// "red" give "Car/Plate: X1 /red".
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
        // An empty value drops its label as well, so no bare "label: " is sent.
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
    if (store.m_nTextMeMode == 0)
        return store.m_strPhoneNumber + store.m_strCarrierSuffix;
    return store.m_strEmail;
}

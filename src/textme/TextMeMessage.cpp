#include "TextMeMessage.h"

#include "store/Dates.h"
#include "store/ItemStore.h"

QByteArray ComposeTextMeMessage(const ItemRecord& item)
{
    // Each text is converted on its own and appended whole.
    QByteArray message = item.m_strSummary.toUtf8();
    message += '/';
    if (item.m_bHasNextDue)
    {
        message += "Next Due: ";
        message += FormatDate(item.m_tNextDue, QStringLiteral("%Y-%b-%d")).toUtf8();
        message += '/';
    }
    for (const LabeledField& field : item.m_fields)
    {
        if (field.m_strValue.isEmpty())
            continue;
        message += field.m_strLabel.toUtf8();
        message += ": ";
        message += field.m_strValue.toUtf8();
        message += " /";
    }
    if (!item.m_strDescription.isEmpty())
        message += item.m_strDescription.toUtf8();
    return message;
}

QString GetTextMeRecipient(const ItemStore& store)
{
    if (store.m_nTextMeMode == 0)
        return store.m_strPhoneNumber + store.m_strCarrierSuffix;
    return store.m_strEmail;
}

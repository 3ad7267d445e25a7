#include "TextRender.h"

#include "PageOutput.h"
#include "store/Dates.h"
#include "store/ItemRecord.h"
#include "store/Utf8.h"

using namespace std::string_view_literals;

void WriteItemText(CPageOutput& out, const ItemRecord& item, bool bMask)
{
    // Each text is converted on its own, just before it is written, and written whole.
    out.Write(EncodeUtf8(item.m_strSummary));
    out.Write("\r\n"sv);

    if (item.m_bHasNextDue)
    {
        out.Write("  Next Due: "sv);
        // A date that cannot be shown leaves the line empty but still ended.
        out.Write(EncodeUtf8(FormatDate(item.m_tNextDue, QStringLiteral("%Y-%b-%d"))));
        out.Write("\r\n"sv);
    }

    for (const LabeledField& field : item.m_fields)
    {
        if (field.m_strValue.isEmpty())
            continue;
        out.Write("  "sv);
        out.Write(EncodeUtf8(field.m_strLabel));
        out.Write(": "sv);
        if (bMask && field.m_strLabel == u"Password")
            out.Write("****"sv);
        else
            out.Write(EncodeUtf8(field.m_strValue));
        out.Write("\r\n"sv);
    }

    if (!item.m_strDescription.isEmpty())
    {
        out.Write("  Description: "sv);
        out.Write(EncodeUtf8(item.m_strDescription));
        out.Write("\r\n"sv);
    }

    out.Write(std::string_view(TextItemSeparator, sizeof(TextItemSeparator) - 1));
}

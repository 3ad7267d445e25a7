#include "TextRender.h"

#include "PageOutput.h"
#include "store/Dates.h"
#include "store/ItemRecord.h"

using namespace std::string_view_literals;

void WriteItemText(CPageOutput& out, const ItemRecord& item)
{
    // Each text is converted on its own, just before it is written, and written whole.
    out.Write(item.m_strSummary.toUtf8());
    out.Write("\r\n"sv);

    if (item.m_bHasNextDue)
    {
        out.Write("  Next Due: "sv);
        // A date that cannot be shown leaves the line empty but still ended.
        out.Write(FormatDate(item.m_tNextDue, QStringLiteral("%Y-%b-%d")).toUtf8());
        out.Write("\r\n"sv);
    }

    for (const LabeledField& field : item.m_fields)
    {
        if (field.m_strValue.isEmpty())
            continue;
        out.Write("  "sv);
        out.Write(field.m_strLabel.toUtf8());
        out.Write(": "sv);
        out.Write(field.m_strValue.toUtf8());
        out.Write("\r\n"sv);
    }

    if (!item.m_strDescription.isEmpty())
    {
        out.Write("  Description: "sv);
        out.Write(item.m_strDescription.toUtf8());
        out.Write("\r\n"sv);
    }

    out.Write(std::string_view(TextItemSeparator, sizeof(TextItemSeparator) - 1));
}

#include "HtmlRender.h"

#include "PageOutput.h"
#include "store/AsciiCase.h"
#include "store/Dates.h"
#include "store/ItemRecord.h"
#include "store/Utf8.h"

using namespace std::string_view_literals;

namespace
{
constexpr auto CaptionOpen = "<tr><td bgcolor=#C4E9F2>"sv;
constexpr auto CaptionClose = "</td></tr><tr><td>"sv;
constexpr auto CellClose = "</td></tr>"sv;

// Whether a text's line breaks show as line breaks of the page (the values and the
// description, which can hold several lines) or are written as the bytes they are.
enum class Breaks
{
    Keep,
    Show
};

// Item text lands in the page as text, never as markup. The characters looked at are ASCII, so
// scanning UTF-8 bytes never splits a character. With Breaks::Show, a CR LF pair, a lone LF and
// a lone CR each become one "<br>".
void WriteEscaped(CPageOutput& out, const QByteArray& utf8, Breaks breaks = Breaks::Keep)
{
    const char* pRun = utf8.constData();
    const char* const pEnd = pRun + utf8.size();
    for (const char* p = pRun; p != pEnd; ++p)
    {
        std::string_view entity;
        switch (*p)
        {
        case '&':
            entity = "&amp;"sv;
            break;
        case '<':
            entity = "&lt;"sv;
            break;
        case '>':
            entity = "&gt;"sv;
            break;
        case '"':
            entity = "&quot;"sv;
            break;
        case '\r':
        case '\n':
            if (breaks == Breaks::Keep)
                continue;
            entity = "<br>"sv;
            break;
        default:
            continue;
        }
        out.Write(pRun, p - pRun);
        out.Write(entity);
        if (*p == '\r' && p + 1 != pEnd && p[1] == '\n')
            ++p;
        pRun = p + 1;
    }
    out.Write(pRun, pEnd - pRun);
}

// Each text is converted on its own, just before it is written, and written whole.
void WriteText(CPageOutput& out, const QString& text, Breaks breaks = Breaks::Keep)
{
    WriteEscaped(out, EncodeUtf8(text), breaks);
}

bool StartsWithAsciiNoCase(const QByteArray& bytes, std::string_view prefix)
{
    if (bytes.size() < static_cast<qsizetype>(prefix.size()))
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
    {
        if (AsciiLower(bytes[static_cast<qsizetype>(i)]) != prefix[i])
            return false;
    }
    return true;
}

// A value that names its own web scheme is the address; anything else (a bare host, or some
// other scheme such as "javascript:") becomes a web address by the "http://" in front.
void WriteLink(CPageOutput& out, const QString& strValue)
{
    const QByteArray value = EncodeUtf8(strValue);
    out.Write("<a href=\""sv);
    if (!StartsWithAsciiNoCase(value, "http://"sv) && !StartsWithAsciiNoCase(value, "https://"sv))
        out.Write("http://"sv);
    WriteEscaped(out, value);
    out.Write("\" target=_blank>"sv);
    WriteEscaped(out, value);
    out.Write("</a>"sv);
}
} // namespace

void WriteItemHtml(CPageOutput& out, const ItemRecord& item, bool bMask)
{
    out.Write("<h3>"sv);
    WriteText(out, item.m_strSummary);
    out.Write("</h3>"sv);
    out.Write("\n<table border=0 width=100%>\n"sv);

    if (item.m_bHasNextDue)
    {
        out.Write(CaptionOpen);
        out.Write("Next Due"sv);
        out.Write(CaptionClose);
        WriteText(out, FormatDate(item.m_tNextDue, QStringLiteral("%Y-%b-%d")));
        out.Write(CellClose);
        out.Write("\n"sv);
    }

    for (const LabeledField& field : item.m_fields)
    {
        if (field.m_strValue.isEmpty())
            continue;
        out.Write(CaptionOpen);
        WriteText(out, field.m_strLabel);
        out.Write(CaptionClose);
        if (field.m_strLabel == u"URL")
            WriteLink(out, field.m_strValue);
        else if (field.m_strLabel == u"Password" && bMask)
            out.Write("****"sv);
        else
            WriteText(out, field.m_strValue, Breaks::Show);
        out.Write(CellClose);
    }

    if (!item.m_strDescription.isEmpty())
    {
        out.Write(CaptionOpen);
        out.Write("Decription"sv); // the caption as the program has always shown it
        out.Write(CaptionClose);
        WriteText(out, item.m_strDescription, Breaks::Show);
        out.Write(CellClose);
        out.Write("\n"sv);
    }

    out.Write("\n</table>\n"sv);
    out.Write("<hr>"sv);
}

// Bytes of the HTML fragment and the text block of one item.
#include "render/HtmlRender.h"
#include "render/PageOutput.h"
#include "render/TextRender.h"
#include "store/Dates.h"
#include "store/ItemRecord.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// 12:00 local time on 5 January 2011 (the tests run with TZ=Europe/Berlin).
Timestamp Jan5th2011()
{
    return FromLocal({2011, 1, 5, 12, 0, 0});
}

// The item gets no next due date; WithDue adds one. Category and creation time are filled in so
// that a renderer writing either of them would fail the exact comparisons below.
ItemRecord MakeItem(const QString& strSummary, FieldList fields = {},
                    const QString& strDescription = {})
{
    ItemRecord item;
    item.m_strCategory = QStringLiteral("Personal"); // never rendered
    item.m_tCreated = Jan5th2011();                  // never rendered
    item.m_strSummary = strSummary;
    item.m_fields = std::move(fields);
    item.m_strDescription = strDescription;
    return item;
}

ItemRecord WithDue(ItemRecord item, Timestamp t)
{
    item.m_bHasNextDue = 1;
    item.m_tNextDue = t;
    return item;
}

// Renders into memory and returns the exact bytes of the item's fragment, without the page head
// and tail. The cases below use bMask true for the preview and false for the export.
std::string Html(const ItemRecord& item, bool bMask)
{
    CMemoryOutput out;
    WriteItemHtml(out, item, bMask);
    return out.GetBytes().toStdString();
}

// There is no mask argument: the text block shows passwords in full.
std::string Text(const ItemRecord& item)
{
    CMemoryOutput out;
    WriteItemText(out, item);
    return out.GetBytes().toStdString();
}

// These pieces are spelled out here instead of being taken from the renderer, so that a change of
// its markup fails the tests.
const std::string TableOpen = "\n<table border=0 width=100%>\n";
const std::string TableClose = "\n</table>\n<hr>";
// Ends the block of each item, after its last line; the second CR LF leaves an empty line before
// whatever follows.
const std::string Separator =
    "======================================================================\r\n\r\n";

// A field's two rows: the caption row and the content row.
std::string Rows(const std::string& caption, const std::string& cell)
{
    // The caller passes both texts already escaped. No line feed follows, unlike the next due and
    // description rows, which end in one and are therefore written out in the expectations.
    return "<tr><td bgcolor=#C4E9F2>" + caption + "</td></tr><tr><td>" + cell + "</td></tr>";
}

// Holds cases that are easy to lose: Number has a label but no value and gives no output, the
// field without a label has a value and is shown, and the two Other fields both appear, in their
// order. As a namespace-scope object it is normally built before main, so the time zone must
// already be set in the environment when the program starts.
const ItemRecord BankItem =
    WithDue(MakeItem(QStringLiteral("Bank"),
                     {{QStringLiteral("URL"), QStringLiteral("bank.example/login")},
                      {QStringLiteral("Username"), QStringLiteral("joe")},
                      {QStringLiteral("Password"), QStringLiteral("s3cret")},
                      {QStringLiteral("Number"), QString()},
                      {QString(), QStringLiteral("no label")},
                      {QStringLiteral("Other"), QStringLiteral("first")},
                      {QStringLiteral("Other"), QStringLiteral("second")}},
                     QStringLiteral("line one\r\nline two")),
            Jan5th2011());
} // namespace

TEST(HtmlRender, PageHeadAndTail)
{
    EXPECT_EQ(HtmlPageHead, "\n<html><head><STYLE>\nBODY\n{\n    FONT-FAMILY: \"Verdana\";\n"
                            "    FONT-SIZE: 10pt\n}\nTD\n{\n    FONT-FAMILY: \"Verdana\";\n"
                            "    FONT-SIZE: 10pt\n}\n</STYLE>\n</head><body>\n");
    EXPECT_EQ(HtmlPageTail, "\n</body></html>\n");
}

TEST(HtmlRender, Fragments)
{
    // The placeholder stands where the password row goes, since that row alone differs between
    // export and preview. Number has no rows here because its value is empty.
    const std::string bankRows =
        "<h3>Bank</h3>" + TableOpen +
        "<tr><td bgcolor=#C4E9F2>Next Due</td></tr><tr><td>2011-Jan-05</td></tr>\n" +
        Rows("URL", "<a href=\"http://bank.example/login\" target=_blank>bank.example/login</a>") +
        Rows("Username", "joe") + "%PASSWORD%" + Rows("", "no label") + Rows("Other", "first") +
        Rows("Other", "second") +
        "<tr><td bgcolor=#C4E9F2>Decription</td></tr><tr><td>line one<br>line two</td></tr>\n" +
        TableClose;
    // Works on a copy, so bankRows keeps its placeholder for the next call. The 10 is the length
    // of %PASSWORD%; if the placeholder were missing, find would return npos and replace would
    // throw.
    const auto withPassword = [&](const std::string& cell)
    {
        std::string s = bankRows;
        return s.replace(s.find("%PASSWORD%"), 10, Rows("Password", cell));
    };

    struct Case
    {
        const char* name;
        ItemRecord item;
        bool bMask;
        std::string expected;
    };
    // The mask is four stars for the six characters of s3cret, so it does not follow the length of
    // the value. It depends on the exact label Password: the lower-case password field is shown
    // even with masking on. The time -86400 is one day before the epoch; its row is still written,
    // with an empty cell.
    const Case cases[] = {
        {"empty item", ItemRecord(), true, "<h3></h3>" + TableOpen + TableClose},
        {"export shows the password", BankItem, false, withPassword("s3cret")},
        {"preview masks only the password", BankItem, true, withPassword("****")},
        {"empty values give no rows, whatever the label",
         MakeItem({}, {{QStringLiteral("URL"), {}}, {QStringLiteral("Password"), {}}}), false,
         "<h3></h3>" + TableOpen + TableClose},
        {"the label is compared exactly",
         MakeItem({}, {{QStringLiteral("url"), QStringLiteral("x")},
                       {QStringLiteral("password"), QStringLiteral("y")}}),
         true, "<h3></h3>" + TableOpen + Rows("url", "x") + Rows("password", "y") + TableClose},
        {"item text is escaped everywhere",
         MakeItem(QStringLiteral("a<b & c"),
                  {{QStringLiteral("<i>"), QStringLiteral("\"q\" & <b>")},
                   {QStringLiteral("Password"), QStringLiteral("<p>")}},
                  QStringLiteral("</td><script>alert(1)</script>")),
         false,
         "<h3>a&lt;b &amp; c</h3>" + TableOpen +
             Rows("&lt;i&gt;", "&quot;q&quot; &amp; &lt;b&gt;") + Rows("Password", "&lt;p&gt;") +
             "<tr><td bgcolor=#C4E9F2>Decription</td></tr><tr><td>&lt;/td&gt;&lt;script&gt;alert(1)"
             "&lt;/script&gt;</td></tr>\n" +
             TableClose},
        {"non-ASCII text is UTF-8", MakeItem(QString::fromUtf8("Caf\xC3\xA9 \xF0\x9F\x98\x80")),
         false, "<h3>Caf\xC3\xA9 \xF0\x9F\x98\x80</h3>" + TableOpen + TableClose},
        {"a date that cannot be shown leaves the cell empty", WithDue(ItemRecord(), -86400), false,
         "<h3></h3>" + TableOpen +
             "<tr><td bgcolor=#C4E9F2>Next Due</td></tr><tr><td></td></tr>\n" + TableClose},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Html(c.item, c.bMask), c.expected);
    }
}

TEST(HtmlRender, UrlLinks)
{
    // href is the expected link target and text what the reader sees; both are given as already
    // escaped HTML.
    struct Case
    {
        const char* value;
        const char* href;
        const char* text;
    };
    const Case cases[] = {
        {"intranet/start", "http://intranet/start", "intranet/start"},
        {"http://a.example/x", "http://a.example/x", "http://a.example/x"},
        {"https://a.example", "https://a.example", "https://a.example"},
        {"HTTPS://A.example", "HTTPS://A.example", "HTTPS://A.example"},
        {"hTtP://a.example", "hTtP://a.example", "hTtP://a.example"},
        // Only a leading web scheme counts; any other text is made a web address.
        {"see http://a.example", "http://see http://a.example", "see http://a.example"},
        {"httpa.example", "http://httpa.example", "httpa.example"},
        {"http:/a.example", "http://http:/a.example", "http:/a.example"},
        {"javascript:alert(1)", "http://javascript:alert(1)", "javascript:alert(1)"},
        {"a.example/?q=\"x\"&y=<b>", "http://a.example/?q=&quot;x&quot;&amp;y=&lt;b&gt;",
         "a.example/?q=&quot;x&quot;&amp;y=&lt;b&gt;"},
        {"x\" onclick=\"alert(1)", "http://x&quot; onclick=&quot;alert(1)",
         "x&quot; onclick=&quot;alert(1)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        // Masking is on below to show that it leaves URL fields alone.
        const ItemRecord item = MakeItem({}, {{QStringLiteral("URL"), QString::fromUtf8(c.value)}});
        EXPECT_EQ(Html(item, true), "<h3></h3>" + TableOpen +
                                        Rows("URL", std::string("<a href=\"") + c.href +
                                                        "\" target=_blank>" + c.text + "</a>") +
                                        TableClose);
    }
}

// A line break shows in the page: a CR LF pair, a lone LF and a lone CR are one "<br>" each,
// in the description and in the values. The summary, the labels and a link keep their bytes.
TEST(HtmlRender, LineBreaks)
{
    // In the second field the lone CR after a gives one break; after b come a lone CR and a CR LF
    // pair, two breaks; after c an LF and a CR, which in that order are no pair, two again; the
    // final LF gives one. The third field puts a break between characters that need escaping, and
    // the br tag itself must not be escaped.
    const ItemRecord item =
        MakeItem(QStringLiteral("two\r\nlines"),
                 {{QStringLiteral("Address"), QStringLiteral("1 Main St.\nSpringfield")},
                  {QStringLiteral("Other"), QStringLiteral("a\rb\r\r\nc\n\rd\n")},
                  {QStringLiteral("Lab\nel"), QStringLiteral("<x>\r\n&")},
                  {QStringLiteral("URL"), QStringLiteral("a.example/\r\nx")}},
                 QStringLiteral("Branch on Main St.\r\nAsk for Ann\r\n\r\n"));
    EXPECT_EQ(
        Html(item, false),
        "<h3>two\r\nlines</h3>" + TableOpen + Rows("Address", "1 Main St.<br>Springfield") +
            Rows("Other", "a<br>b<br><br>c<br><br>d<br>") + Rows("Lab\nel", "&lt;x&gt;<br>&amp;") +
            Rows("URL", "<a href=\"http://a.example/\r\nx\" target=_blank>a.example/\r\nx</a>") +
            "<tr><td bgcolor=#C4E9F2>Decription</td></tr><tr><td>Branch on Main St.<br>Ask for "
            "Ann<br><br></td></tr>\n" +
            TableClose);
    // The text export writes the same item's bytes as they are.
    EXPECT_EQ(Text(item), "two\r\nlines\r\n  Address: 1 Main St.\nSpringfield\r\n"
                          "  Other: a\rb\r\r\nc\n\rd\n\r\n  Lab\nel: <x>\r\n&\r\n"
                          "  URL: a.example/\r\nx\r\n"
                          "  Description: Branch on Main St.\r\nAsk for Ann\r\n\r\n\r\n" +
                              Separator);
}

TEST(TextRender, Blocks)
{
    struct Case
    {
        const char* name;
        ItemRecord item;
        std::string expected;
    };
    // A field takes a line of two spaces, label, colon, space and value, so an empty label leaves
    // only the colon after the spaces. The summary line is written even when empty, which is why
    // the empty item still begins with CR LF.
    const Case cases[] = {
        {"empty item", ItemRecord(), "\r\n" + Separator},
        {"date, a field, an empty field skipped, description",
         WithDue(MakeItem(QStringLiteral("Bank"),
                          {{QStringLiteral("Username"), QStringLiteral("joe")},
                           {QStringLiteral("Password"), QString()}},
                          QStringLiteral("x")),
                 Jan5th2011()),
         "Bank\r\n  Next Due: 2011-Jan-05\r\n  Username: joe\r\n  Description: x\r\n" + Separator},
        {"values as stored: passwords in full, nothing escaped, lines not indented", BankItem,
         "Bank\r\n  Next Due: 2011-Jan-05\r\n  URL: bank.example/login\r\n  Username: joe\r\n"
         "  Password: s3cret\r\n  : no label\r\n  Other: first\r\n  Other: second\r\n"
         "  Description: line one\r\nline two\r\n" +
             Separator},
        {"markup characters stay",
         MakeItem(QStringLiteral("a<b & c"), {{QStringLiteral("URL"), QStringLiteral("<x>")}}),
         "a<b & c\r\n  URL: <x>\r\n" + Separator},
        {"non-ASCII text is UTF-8", MakeItem(QString::fromUtf8("\xC3\xA9t\xC3\xA9")),
         "\xC3\xA9t\xC3\xA9\r\n" + Separator},
        {"a date that cannot be shown still ends its line", WithDue(ItemRecord(), -86400),
         "\r\n  Next Due: \r\n" + Separator},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Text(c.item), c.expected);
    }
}

// Texts are written whole, however long their UTF-8 form.
TEST(Render, LongTextsAreNotCut)
{
    // Each é is one UTF-16 unit but two bytes in UTF-8, so room reckoned from the unit count would
    // hold only half.
    const QString longText = QString(3000, QChar(0xE9)); // 6000 bytes of UTF-8
    const std::string longUtf8 = longText.toUtf8().toStdString();
    // The same text serves as summary, field value and description; in HTML the URL value is
    // written twice, as target and as visible text.
    const ItemRecord item = MakeItem(longText, {{QStringLiteral("URL"), longText}}, longText);

    const std::string html = Html(item, false);
    EXPECT_EQ(html, "<h3>" + longUtf8 + "</h3>" + TableOpen +
                        Rows("URL", "<a href=\"http://" + longUtf8 + "\" target=_blank>" +
                                        longUtf8 + "</a>") +
                        "<tr><td bgcolor=#C4E9F2>Decription</td></tr><tr><td>" + longUtf8 +
                        "</td></tr>\n" + TableClose);
    EXPECT_EQ(Text(item), longUtf8 + "\r\n  URL: " + longUtf8 + "\r\n  Description: " + longUtf8 +
                              "\r\n" + Separator);
}

// A surrogate without its partner (an old data file can hold one) is written as U+FFFD in
// every text of both renderings, never as "?"; a whole pair stays the character it encodes.
TEST(Render, LoneSurrogatesAreWrittenAsTheReplacementCharacter)
{
    // Together the two are U+1F511: 0x10000 + (0x3D << 10) + 0x111. Its UTF-8 form is F0 9F 94 91,
    // the bytes expected for the Other field.
    const QChar high(char16_t(0xD83D));
    const QChar low(char16_t(0xDD11));
    const std::string fffd = "\xEF\xBF\xBD";
    // Lone halves stand in the middle, at the start and at the end of texts. One at the end
    // matters because a converter that carried it over to the next text would write nothing in its
    // place or join it to what follows.
    const ItemRecord item = MakeItem(QStringLiteral("a") + high + QStringLiteral("b"),
                                     {{QStringLiteral("Code") + low, QStringLiteral("pin") + high},
                                      {QStringLiteral("URL"), QString(low) + QStringLiteral("x")},
                                      {QStringLiteral("Other"), QString(high) + low}},
                                     QStringLiteral("end") + high);

    EXPECT_EQ(Html(item, false),
              "<h3>a" + fffd + "b</h3>" + TableOpen + Rows("Code" + fffd, "pin" + fffd) +
                  Rows("URL", "<a href=\"http://" + fffd + "x\" target=_blank>" + fffd + "x</a>") +
                  Rows("Other", "\xF0\x9F\x94\x91") +
                  "<tr><td bgcolor=#C4E9F2>Decription</td></tr><tr><td>end" + fffd +
                  "</td></tr>\n" + TableClose);
    EXPECT_EQ(Text(item), "a" + fffd + "b\r\n  Code" + fffd + ": pin" + fffd + "\r\n  URL: " +
                              fffd + "x\r\n  Other: \xF0\x9F\x94\x91\r\n  Description: end" + fffd +
                              "\r\n" + Separator);
}

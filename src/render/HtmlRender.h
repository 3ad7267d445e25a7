#pragma once

#include <string_view>

class CPageOutput;
struct ItemRecord;

// A page is HtmlPageHead, one WriteItemHtml per item, HtmlPageTail; a page without items is
// the head followed by the tail. No byte-order mark, no character set declared: the item text
// is UTF-8.
inline constexpr std::string_view HtmlPageHead = "\n<html><head><STYLE>\nBODY\n{\n"
                                                 "    FONT-FAMILY: \"Verdana\";\n"
                                                 "    FONT-SIZE: 10pt\n}\nTD\n{\n"
                                                 "    FONT-FAMILY: \"Verdana\";\n"
                                                 "    FONT-SIZE: 10pt\n}\n"
                                                 "</STYLE>\n</head><body>\n";
inline constexpr std::string_view HtmlPageTail = "\n</body></html>\n";
static_assert(HtmlPageHead.size() == 156 && HtmlPageTail.size() == 16);

// Appends the item's fragment: summary heading, then one table with a caption row and a
// content row for the next-due date, each field with a value and the description; a rule
// ends it. With bMask set a "Password" value shows as "****" (the preview); the export
// shows it. Every text of the item is HTML-escaped, so no item can add markup to the page; a
// line break in a value or in the description (CR LF, LF or CR) shows as one "<br>".
// Throws what the output throws.
void WriteItemHtml(CPageOutput& out, const ItemRecord& item, bool bMask);

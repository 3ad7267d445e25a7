#pragma once

class CPageOutput;
struct ItemRecord;

// Separator after every block of a text export: 70 "=", CR LF, and an empty line.
inline constexpr char TextItemSeparator[] =
    "======================================================================\r\n\r\n";
static_assert(sizeof(TextItemSeparator) - 1 == 74);

// Appends the item's block: the summary line, then indented "Next Due", one line per field
// with a value and the description, each ended by CR LF, then the separator. Values are
// written as stored, passwords included, unless bMask is set: then a "Password" value shows
// as "****". Throws what the output throws.
void WriteItemText(CPageOutput& out, const ItemRecord& item, bool bMask = false);

#pragma once

#include "ItemRecord.h"

#include <QStringView>
#include <vector>

// The keys the item list sorts by.
enum class SortKey
{
    Category, // the item's category name
    Summary,
    NextDue, // the item's next due date; items without one come last either way
};

// Orders two sort keys: unit by unit after folding only A-Z to a-z, units compared as unsigned
// 16-bit numbers, a text that ends first coming first. Whatever the user's language, no other
// character is folded, so "Ä" and "ä" are different keys. Negative, zero or positive.
int CompareSortKeys(QStringView a, QStringView b);

// Reorders the items in place by the key, ascending or descending. Items with equal keys may
// end in any order.
void SortItems(std::vector<ItemRecord>& items, SortKey key, bool bAscending);

#include "ItemSort.h"

#include "AsciiCase.h"

#include <algorithm>

namespace
{
// The key as it is compared: A-Z folded to a-z, nothing else. A text without capitals is
// shared, not copied.
QString FoldedSortKey(const QString& text)
{
    const auto isUpper = [](QChar c) { return AsciiLower(c.unicode()) != c.unicode(); };
    if (std::none_of(text.cbegin(), text.cend(), isUpper))
        return text;
    QString folded = text;
    char16_t* p = reinterpret_cast<char16_t*>(folded.data());
    for (qsizetype k = 0; k < folded.size(); ++k)
        p[k] = AsciiLower(p[k]);
    return folded;
}
} // namespace

int CompareSortKeys(QStringView a, QStringView b)
{
    // Qt compares units as unsigned numbers, a text that ends first coming first.
    return QStringView(FoldedSortKey(a.toString()))
        .compare(QStringView(FoldedSortKey(b.toString())), Qt::CaseSensitive);
}

namespace
{
// Reorders the items so that position k takes the record that stood at order[k]: followed cycle
// by cycle, in place, as fresh memory for a second array of records costs more than the moves.
// Records are large, so positions are sorted and each record is moved once here.
void ApplyOrder(std::vector<ItemRecord>& items, const std::vector<size_t>& order)
{
    std::vector<char> placed(items.size(), 0);
    for (size_t k = 0; k < items.size(); ++k)
    {
        if (placed[k] || order[k] == k)
            continue;
        ItemRecord first = std::move(items[k]);
        size_t j = k;
        for (;;)
        {
            placed[j] = 1;
            const size_t from = order[j];
            if (from == k)
            {
                items[j] = std::move(first);
                break;
            }
            items[j] = std::move(items[from]);
            j = from;
        }
    }
}

// Sorts the positions of entries by their member key and gives the order of their items.
template <typename Entry, typename Less>
std::vector<size_t> OrderOf(std::vector<Entry>& entries, Less less)
{
    std::sort(entries.begin(), entries.end(), less);
    std::vector<size_t> order;
    order.reserve(entries.size());
    for (const Entry& e : entries)
        order.push_back(e.nItem);
    return order;
}

std::vector<size_t> TextOrder(const std::vector<ItemRecord>& items, SortKey key, bool bAscending)
{
    // Each key folded once; then the comparisons are plain unsigned unit compares, which Qt
    // does many units at a time.
    struct Entry
    {
        QString strFolded;
        size_t nItem;
    };
    std::vector<Entry> entries;
    entries.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        entries.push_back({FoldedSortKey(key == SortKey::Category ? items[i].m_strCategory
                                                                  : items[i].m_strSummary),
                           i});
    return OrderOf(
        entries,
        [bAscending](const Entry& a, const Entry& b)
        {
            const int n =
                QStringView(a.strFolded).compare(QStringView(b.strFolded), Qt::CaseSensitive);
            return bAscending ? n < 0 : n > 0;
        });
}

std::vector<size_t> DueOrder(const std::vector<ItemRecord>& items, bool bAscending)
{
    // An item without a due date has no place among the dates: those come after every date,
    // whichever way the dates run, as a list of what is due next is read from the top.
    struct Entry
    {
        bool bNone;
        Timestamp tDue;
        size_t nItem;
    };
    std::vector<Entry> entries;
    entries.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        entries.push_back({items[i].m_bHasNextDue == 0, items[i].m_tNextDue, i});
    return OrderOf(entries,
                   [bAscending](const Entry& a, const Entry& b)
                   {
                       if (a.bNone || b.bNone)
                           return !a.bNone && b.bNone;
                       return bAscending ? a.tDue < b.tDue : a.tDue > b.tDue;
                   });
}
} // namespace

void SortItems(std::vector<ItemRecord>& items, SortKey key, bool bAscending)
{
    ApplyOrder(items, key == SortKey::NextDue ? DueOrder(items, bAscending)
                                              : TextOrder(items, key, bAscending));
}

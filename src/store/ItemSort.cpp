#include "ItemSort.h"

#include <algorithm>
#include <numeric>

namespace
{
inline char16_t FoldForSort(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c; }
} // namespace

int CompareSortKeys(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const char16_t* pa = a.utf16();
    const char16_t* pb = b.utf16();
    for (qsizetype i = 0; i < n; ++i)
    {
        const char16_t ca = FoldForSort(pa[i]);
        const char16_t cb = FoldForSort(pb[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

void SortItems(std::vector<ItemRecord>& items, SortKey key, bool bAscending)
{
    const auto keyOf = [key](const ItemRecord& item) -> const QString& {
        return key == SortKey::Category ? item.m_strCategory : item.m_strSummary;
    };
    // Sort positions, then move each record once: records are large, positions are not.
    std::vector<size_t> order(items.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), [&](size_t i, size_t j) {
        const int n = CompareSortKeys(keyOf(items[i]), keyOf(items[j]));
        return bAscending ? n < 0 : n > 0;
    });
    std::vector<ItemRecord> sorted;
    sorted.reserve(items.size());
    for (size_t i : order)
        sorted.push_back(std::move(items[i]));
    items = std::move(sorted);
}

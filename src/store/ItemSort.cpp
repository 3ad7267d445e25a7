#include "ItemSort.h"

#include <algorithm>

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
    // Each key folded once; then the comparisons are plain unsigned unit compares, which Qt
    // does many units at a time. Records are large, so positions are sorted and each record
    // is moved once at the end.
    struct Entry
    {
        QString strFolded;
        size_t nItem;
    };
    std::vector<Entry> entries;
    entries.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i)
    {
        const QString& text = key == SortKey::Category ? items[i].m_strCategory : items[i].m_strSummary;
        QString folded = text;
        const auto isUpper = [](QChar c) { return c.unicode() >= u'A' && c.unicode() <= u'Z'; };
        if (std::any_of(text.cbegin(), text.cend(), isUpper))
        {
            char16_t* p = reinterpret_cast<char16_t*>(folded.data());
            for (qsizetype k = 0; k < folded.size(); ++k)
                p[k] = FoldForSort(p[k]);
        }
        entries.push_back({std::move(folded), i});
    }
    std::sort(entries.begin(), entries.end(), [bAscending](const Entry& a, const Entry& b) {
        const int n = QStringView(a.strFolded).compare(QStringView(b.strFolded), Qt::CaseSensitive);
        return bAscending ? n < 0 : n > 0;
    });
    std::vector<ItemRecord> sorted;
    sorted.reserve(items.size());
    for (const Entry& e : entries)
        sorted.push_back(std::move(items[e.nItem]));
    items = std::move(sorted);
}

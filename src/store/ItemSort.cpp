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
        entries.push_back({FoldedSortKey(key == SortKey::Category ? items[i].m_strCategory
                                                                  : items[i].m_strSummary),
                           i});
    std::sort(entries.begin(), entries.end(),
              [bAscending](const Entry& a, const Entry& b)
              {
                  const int n =
                      QStringView(a.strFolded).compare(QStringView(b.strFolded), Qt::CaseSensitive);
                  return bAscending ? n < 0 : n > 0;
              });
    // Position k takes the record that stood at entries[k].nItem: followed cycle by cycle, in
    // place, as fresh memory for a second array of records costs more than the moves.
    std::vector<char> placed(items.size(), 0);
    for (size_t k = 0; k < items.size(); ++k)
    {
        if (placed[k] || entries[k].nItem == k)
            continue;
        ItemRecord first = std::move(items[k]);
        size_t j = k;
        for (;;)
        {
            placed[j] = 1;
            const size_t from = entries[j].nItem;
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

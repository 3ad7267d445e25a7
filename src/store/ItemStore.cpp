#include "ItemStore.h"

#include <algorithm>

StoreReadError::StoreReadError(Kind kind, const QString& strMessage)
    : std::runtime_error(strMessage.toStdString()), m_kind(kind), m_strMessage(strMessage)
{
}

ItemStore::ItemStore(const QString& strFilePath) : m_strFilePath(strFilePath) {}

void ItemStore::RemoveItem(int nIndex)
{
    const size_t i = CheckIndex(nIndex);
    if (i >= m_items.size())
        (void)m_items.at(i); // raises the range error
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i));
}

void ItemStore::PurgeDeleted()
{
    for (int i = GetItemCount() - 1; i >= 0; --i)
    {
        if (m_items[static_cast<size_t>(i)].m_bDeleted != 0)
            RemoveItem(i);
    }
}

bool ItemStore::SavePurgingDeleted(QString* pstrError)
{
    const size_t nDeleted = static_cast<size_t>(std::count_if(m_items.begin(), m_items.end(),
                                                              [](const ItemRecord& item)
                                                              { return item.m_bDeleted != 0; }));
    if (nDeleted == 0)
        return Save(pstrError);
    // The marked items step aside with their places while the others close up in order; no
    // item is copied, and nothing below allocates once the room aside is made.
    std::vector<std::pair<size_t, ItemRecord>> aside;
    aside.reserve(nDeleted);
    const size_t nTotal = m_items.size();
    size_t nKept = 0;
    for (size_t i = 0; i < nTotal; ++i)
    {
        if (m_items[i].m_bDeleted != 0)
            aside.emplace_back(i, std::move(m_items[i]));
        else if (nKept++ != i)
            m_items[nKept - 1] = std::move(m_items[i]);
    }
    m_items.resize(nKept);
    if (Save(pstrError))
        return true;
    // Back to their places, from the last one down, within the room the items had; below the
    // first marked item the others never moved.
    m_items.resize(nTotal);
    size_t nFrom = nKept;
    auto next = aside.rbegin();
    for (size_t i = nTotal; i-- > 0 && next != aside.rend();)
    {
        if (next->first == i)
            m_items[i] = std::move((next++)->second);
        else
            m_items[i] = std::move(m_items[--nFrom]);
    }
    return false;
}

bool ItemStore::IsReminderDue(const ItemRecord& item, Timestamp tThreshold)
{
    return item.m_bDeleted == 0 && item.m_bHasNextDue != 0 && item.m_tNextDue <= tThreshold;
}

void ItemStore::SetCategories(const QStringList& names)
{
    m_categoryIndex = CategoryIndex{};
    m_categories.clear();
    for (const QString& name : names)
    {
        if (!name.isEmpty())
            m_categories.push_back(name);
    }
}

QStringList StockCategories()
{
    return {QStringLiteral("Username & Password"), QStringLiteral("Periodical Chores"),
            QStringLiteral("Credit Card"), QStringLiteral("Reminder"), QStringLiteral("Other")};
}

void ItemStore::SetStockContent()
{
    const QString path = m_strFilePath;
    *this = ItemStore(path);
    SetCategories(StockCategories());
    m_strSecurityQuestion = QStringLiteral("What is your favorite drink?");
}

void ItemStore::TrimToReadInFull()
{
    if (m_read.bComplete)
        return;
    // Records past the failing one are blank (a start) or left from before (a revert).
    m_items.resize(std::min(m_items.size(), m_read.nItems));
    if (m_read.bSecurityAnswer && !m_strSecurityAnswer.isEmpty())
        m_bSecurityEnabled = 1;
    if (m_read.bCategoryList)
        return;
    if (m_read.nCategories == 0)
        SetCategories(StockCategories()); // a start would otherwise offer no category at all
    else
        m_categories.resize(m_read.nCategories);
}

int ItemStore::MarkFound(const QString& strFoldedKeyword)
{
    int nFound = 0;
    for (size_t i = 0; i < m_items.size(); ++i)
    {
        ItemRecord& item = m_items[i];
        item.m_bFound = item.MatchesKeyword(strFoldedKeyword) ? 1 : 0;
        nFound += item.m_bFound;
    }
    return nFound;
}

ItemStore::DueState ItemStore::GetDueState(const ItemRecord& item, Timestamp tThreshold) const
{
    if (item.m_bDeleted != 0)
        return DueState::Deleted;
    if (item.m_bHasNextDue != 0 && item.m_tNextDue <= tThreshold &&
        FindCategory(item.m_strCategory) >= 0)
        return DueState::DueSoon;
    return DueState::NotDue;
}

int ItemStore::FindCategory(const QString& strName) const
{
    constexpr size_t kIndexedFrom = 32; // a few names are quicker to compare than to hash
    if (m_categories.size() < kIndexedFrom)
    {
        const auto it = std::find(m_categories.begin(), m_categories.end(), strName);
        return it == m_categories.end() ? -1 : static_cast<int>(it - m_categories.begin());
    }
    CategoryIndex& index = m_categoryIndex;
    if (index.pData != m_categories.data() || index.nSize != m_categories.size())
    {
        index = CategoryIndex{};
        index.first.reserve(64);
        // From the last name to the first, so that the first of equal names stays.
        for (size_t k = m_categories.size(); k-- > 0;)
            index.first.insert(m_categories[k], static_cast<int>(k));
        index.pData = m_categories.data();
        index.nSize = m_categories.size();
    }
    return index.first.value(strName, -1);
}

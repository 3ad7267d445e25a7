// The category selector and the item list of the main window.
#include "QuillkeeperDlg.h"

#include "res/Resource.h"

#include "store/Dates.h"
#include "store/ItemStore.h"

#include <QComboBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>

#include <algorithm>

namespace
{

const char* const kAllEntry = QT_TRANSLATE_NOOP("CQuillkeeperDlg", "All");
const char* const kDeletedEntry = QT_TRANSLATE_NOOP("CQuillkeeperDlg", "(Deleted Items)");

// A selector of millions of names (a file can hold them) takes seconds and gigabytes to build
// and cannot be used: it shows the first names, then one entry that says how many more the
// store holds. Those stay in the store and are saved as they are.
constexpr int kShownCategories = 1000;

// The selector's entries between "All" and "(Deleted Items)": the names shown, and the entry
// for those not shown.
int CategoryEntries(const ItemStore& store)
{
    const int n = store.GetCategoryCount();
    return n <= kShownCategories ? n : kShownCategories + 1;
}

} // namespace

void CQuillkeeperDlg::FillCategoryCombo()
{
    m_cbCategory->clear();
    m_cbCategory->addItem(tr(kAllEntry));
    const int nShown = std::min(m_pStore->GetCategoryCount(), kShownCategories);
    for (int k = 0; k < nShown; ++k)
        m_cbCategory->addItem(QStringLiteral("- ") + m_pStore->GetCategory(k));
    if (CategoryEntries(*m_pStore) > nShown)
    {
        m_cbCategory->addItem(
            tr("(%1 more categories not shown)").arg(m_pStore->GetCategoryCount() - nShown));
        // Not a view of its own: it cannot be chosen.
        if (auto* pModel = qobject_cast<QStandardItemModel*>(m_cbCategory->model()))
            pModel->item(m_cbCategory->count() - 1)->setEnabled(false);
    }
    m_cbCategory->addItem(tr(kDeletedEntry));
    // Selecting from here is no selection change: the caller rebuilds the list itself.
    m_cbCategory->setCurrentIndex(0);
}

CQuillkeeperDlg::RowClock CQuillkeeperDlg::CurrentRowClock()
{
    const Timestamp tNow = CurrentTime();
    return {tNow, DueSoonThreshold(tNow)};
}

CItemListModel::Row CQuillkeeperDlg::MakeRow(int nItem, const RowClock& clock) const
{
    const ItemRecord& item = m_pStore->GetItem(nItem);
    const bool bHasNextDue = item.m_bHasNextDue != 0;
    // Overdue as the next-due message says it: a date already past, of an item not deleted.
    const bool bOverdue = bHasNextDue && item.m_bDeleted == 0 && item.m_tNextDue < clock.tNow;
    return {nItem,
            ListImageOf(*m_pStore, item, clock.tThreshold),
            item.m_strCategory,
            item.m_strSummary,
            bHasNextDue,
            bOverdue,
            item.m_tNextDue};
}

void CQuillkeeperDlg::FillItemList()
{
    const RowClock clock = CurrentRowClock();
    std::vector<CItemListModel::Row> rows;
    rows.reserve(static_cast<size_t>(m_pStore->GetItemCount()));
    for (int i = 0; i < m_pStore->GetItemCount(); ++i)
        rows.push_back(MakeRow(i, clock));
    m_pListModel->SetRows(std::move(rows));
    SelectOnlyRow(0);
    UpdateStatusLine();
}

void CQuillkeeperDlg::RefreshItemList()
{
    const int n = CategoryEntries(*m_pStore);
    const int s = m_cbCategory->currentIndex();
    const RowClock clock = CurrentRowClock();
    std::vector<CItemListModel::Row> rows;
    if (s <= 0)
        rows.reserve(static_cast<size_t>(m_pStore->GetItemCount()));
    for (int i = 0; i < m_pStore->GetItemCount(); ++i)
    {
        const ItemRecord& item = m_pStore->GetItem(i);
        bool bInView;
        if (s <= 0)
            bInView = true;
        else if (s == n + 1)
            bInView = item.m_bDeleted != 0;
        else if (s <= std::min(n, kShownCategories))
            bInView = item.m_strCategory == m_pStore->GetCategory(s - 1);
        else if (s <= n)
            bInView = false; // the entry counting the names not shown
        else
            bInView = item.m_bFound != 0;
        if (bInView)
            rows.push_back(MakeRow(i, clock));
    }
    m_pListModel->SetRows(std::move(rows));
    SelectOnlyRow(0);
    UpdateStatusLine();
}

void CQuillkeeperDlg::SelectOnlyRow(int nRow)
{
    QItemSelectionModel* pSel = m_listItems->selectionModel();
    if (nRow < m_pListModel->GetRowCount())
    {
        // One change: the row becomes anchor, selected and focused, all others lose both.
        pSel->setCurrentIndex(m_pListModel->index(nRow, 0),
                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return;
    }
    pSel->clearSelection();
    pSel->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    if (m_pListModel->GetRowCount() == 0)
        BlankPreview();
    UpdateSelectionControls();
}

std::vector<int> CQuillkeeperDlg::GetSelectedRows() const
{
    std::vector<int> rows;
    for (const QItemSelectionRange& range : m_listItems->selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows.push_back(r);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int CQuillkeeperDlg::GetFirstSelectedRow() const
{
    int nFirst = -1;
    for (const QItemSelectionRange& range : m_listItems->selectionModel()->selection())
        if (nFirst < 0 || range.top() < nFirst)
            nFirst = range.top();
    return nFirst;
}

std::vector<int> CQuillkeeperDlg::GetSelectedItems() const
{
    const std::vector<int> rows = GetSelectedRows();
    std::vector<int> items;
    items.reserve(rows.size());
    for (int nRow : rows)
        items.push_back(m_pListModel->GetRow(nRow).nItem);
    return items;
}

const ItemRecord* CQuillkeeperDlg::GetFirstSelectedItem() const
{
    const int nRow = GetFirstSelectedRow();
    return nRow < 0 ? nullptr : &m_pStore->GetItem(m_pListModel->GetRow(nRow).nItem);
}

void CQuillkeeperDlg::UpdateSelectionControls()
{
    QString strLabel = tr("&Delete");
    const int nRow = GetFirstSelectedRow();
    if (nRow >= 0 && m_pStore->GetItem(m_pListModel->GetRow(nRow).nItem).m_bDeleted != 0)
        strLabel = tr("Un&delete");
    const bool bEnable = nRow >= 0;

    GetDlgItem(IDC_EDIT)->setEnabled(bEnable);
    m_menu.EnableItem(ID_EDIT_EDIT, bEnable);
    auto* pDelete = Item<QPushButton>(IDC_DELETE);
    pDelete->setText(strLabel);
    pDelete->setEnabled(bEnable);
    m_menu.SetItemText(ID_EDIT_DELETE, strLabel);
    m_menu.EnableItem(ID_EDIT_DELETE, bEnable);
    m_menu.EnableItem(ID_EDIT_DUPLICATE, bEnable);
    m_menu.EnableItem(ID_EDIT_DONE, bEnable);
    GetDlgItem(IDC_TEXT_ME)->setEnabled(bEnable && !IsSendingTextMe());
    m_menu.EnableItem(ID_TOOLS_TEXT_ME, bEnable && !IsSendingTextMe());
    m_menu.EnableItem(ID_FILE_PRINT_SELECTED, bEnable);
    m_menu.EnableItem(ID_EXPORT_SELECTED_HTML, bEnable);
    m_menu.EnableItem(ID_EXPORT_SELECTED_TEXT, bEnable);
}

void CQuillkeeperDlg::OnItemChangedList(const QItemSelection& selected,
                                        const QItemSelection& deselected)
{
    UpdateSelectionControls();
    // A change that selects rows rewrites the page, once however many rows it touched; so
    // does a click on a row that was already selected, which leaves only that row selected.
    // A row that only loses its selection leaves the page as it is.
    const QModelIndex current = m_listItems->selectionModel()->currentIndex();
    const bool bCurrentStaysSelected = !deselected.isEmpty() && current.isValid() &&
                                       m_listItems->selectionModel()->isSelected(current);
    if (!selected.isEmpty() || bCurrentStaysSelected)
        UpdatePreview();
}

void CQuillkeeperDlg::OnDblClkList()
{
    OnEdit();
}

void CQuillkeeperDlg::OnHeaderItemClick(int nColumn)
{
    if (nColumn == CItemListModel::ColumnCategory)
        SortByCategory();
    else if (nColumn == CItemListModel::ColumnSummary)
        SortBySummary();
    else if (nColumn == CItemListModel::ColumnNextDue)
        SortByNextDue();
    RefreshItemList();
}

void CQuillkeeperDlg::SortByCategory()
{
    SortBy(SortKey::Category, m_bCategoryAscending);
}

void CQuillkeeperDlg::SortBySummary()
{
    SortBy(SortKey::Summary, m_bSummaryAscending);
}

void CQuillkeeperDlg::SortByNextDue()
{
    SortBy(SortKey::NextDue, m_bNextDueAscending);
}

void CQuillkeeperDlg::SortBy(SortKey key, qint32& bAscending)
{
    // An empty store keeps its toggle, so the next click still sorts ascending. The new order
    // is not an unsaved change: only the next save writes it.
    if (m_pStore->GetItemCount() == 0)
        return;
    const bool bNowAscending = bAscending != 1;
    SortItems(EditItems()->m_items, key, bNowAscending);
    bAscending = bNowAscending ? 1 : 0;
}

// The item commands of the main window (add, edit, delete/undelete, duplicate), the category
// editor, find and the next-due check.
#include "QuillkeeperDlg.h"

#include "EditCategoryDlg.h"
#include "EditItemDlg.h"
#include "FindDlg.h"
#include "MessageBox.h"

#include "res/Resource.h"

#include "store/Dates.h"
#include "store/ItemStore.h"

#include <QComboBox>

namespace
{
const char* const kFoundEntry = QT_TRANSLATE_NOOP("CQuillkeeperDlg", "(Found Items)");
} // namespace

void CQuillkeeperDlg::OnAdd()
{
    CEditItemDlg dlg(m_pStore->m_categories, this);
    if (dlg.DoModal() != IDOK)
        return;
    ItemRecord item;
    dlg.CopyToItem(item);
    m_preview.ChangeItems()->AddItem(item);
    MarkModified();
    // The new item is the last of the store, so it is row c of a view that shows it.
    const int c = m_pListModel->GetRowCount();
    RefreshItemList();
    SelectOnlyRow(c);
}

void CQuillkeeperDlg::OnEdit()
{
    const int r = GetFirstSelectedRow();
    if (r < 0)
        return;
    const int i = m_pListModel->GetRow(r).nItem;
    ItemRecord item = m_pStore->GetItem(i);
    CEditItemDlg dlg(m_pStore->m_categories, this);
    dlg.SetFromItem(item);
    // OK with nothing changed is no change: the item stays as it was, fields beyond the fifth
    // included, and the store is not marked modified.
    if (dlg.DoModal() != IDOK || !dlg.IsChanged())
        return;
    const ItemRecord before = item;
    dlg.CopyToItem(item);
    if (item == before)
        return;
    m_preview.ChangeItems()->ReplaceItem(i, item);
    MarkModified();
    // The row stays where it is, also when the item no longer belongs to the view.
    m_pListModel->UpdateRow(r, item.m_strCategory, item.m_strSummary,
                            ListImageOf(*m_pStore, item, DueSoonThreshold(CurrentTime())));
    UpdatePreview();
}

void CQuillkeeperDlg::OnDelete()
{
    const int r = GetFirstSelectedRow();
    if (r < 0)
        return;
    const int i = m_pListModel->GetRow(r).nItem;
    ItemRecord item = m_pStore->GetItem(i);
    item.m_bDeleted = item.m_bDeleted == 0 ? 1 : 0;
    m_pListModel->SetRowImage(r, ListImageOf(*m_pStore, item, DueSoonThreshold(CurrentTime())));
    m_preview.ChangeItems()->ReplaceItem(i, item);
    UpdateSelectionControls();
    UpdatePreview();
    MarkModified();
}

void CQuillkeeperDlg::OnDuplicate()
{
    const int r = GetFirstSelectedRow();
    if (r < 0)
        return;
    // A whole copy: marks, dates and fields included.
    ItemRecord copy(m_pStore->GetItem(m_pListModel->GetRow(r).nItem));
    m_preview.ChangeItems()->AddItem(copy);
    MarkModified();
    const int c = m_pListModel->GetRowCount();
    RefreshItemList();
    SelectOnlyRow(c);
}

void CQuillkeeperDlg::CheckNextDue(bool bStartUp)
{
    // A box taller than the screen could neither be read nor closed with the mouse: the first
    // items, then how many more.
    constexpr int kMaxListed = 20;
    QString strText = tr("Next Due is coming:\n\n");
    int nCount = 0;
    const Timestamp tThreshold = DueSoonThreshold(CurrentTime());
    for (const ItemRecord& item : m_pStore->m_items)
    {
        if (m_pStore->GetDueState(item, tThreshold) == ItemStore::DueState::DueSoon)
        {
            if (nCount < kMaxListed)
                strText += QStringLiteral("  - ") + item.m_strSummary + QLatin1Char('\n');
            ++nCount;
        }
    }
    if (nCount > kMaxListed)
        strText += tr("... and %1 more.\n").arg(nCount - kMaxListed);
    if (nCount > 0)
        QkMessageBox(this, strText, MsgButtons::Ok, MsgIcon::Warning);
    else if (!bStartUp)
        QkMessageBox(this, tr("No next due is coming soon :)"), MsgButtons::Ok,
                     MsgIcon::Information);
}

void CQuillkeeperDlg::OnCheckNextDue()
{
    CheckNextDue(false);
}

void CQuillkeeperDlg::OnFind()
{
    CFindDlg dlg(this);
    if (dlg.DoModal() != IDOK || dlg.m_strKeyword.isEmpty())
        return;
    const QString strFolded = FoldKeyword(dlg.m_strKeyword);

    const QString strFound = tr(kFoundEntry);
    int nEntry = m_cbCategory->findText(strFound, Qt::MatchFixedString); // case-insensitive
    if (nEntry < 0)
    {
        m_cbCategory->addItem(strFound);
        nEntry = m_cbCategory->count() - 1;
    }
    // Selecting from here is no selection change: the list is built below.
    m_cbCategory->setCurrentIndex(nEntry);

    // Every item is searched, those marked deleted too; the list is filled in one go.
    m_preview.ChangeItems()->MarkFound(strFolded);
    const Timestamp tThreshold = DueSoonThreshold(CurrentTime());
    std::vector<CItemListModel::Row> rows;
    for (int i = 0; i < m_pStore->GetItemCount(); ++i)
    {
        if (m_pStore->GetItem(i).m_bFound != 0)
            rows.push_back(MakeRow(i, tThreshold));
    }
    m_pListModel->SetRows(std::move(rows));
    SelectOnlyRow(0);
    if (m_pListModel->GetRowCount() == 0)
        QkMessageBox(this, tr("No record found"), MsgButtons::Ok, MsgIcon::Information);
}

void CQuillkeeperDlg::OnEditCategory()
{
    CEditCategoryDlg dlg(this);
    for (int k = 0; k < CEditCategoryDlg::kNameCount && k < m_pStore->GetCategoryCount(); ++k)
        *dlg.Names(k) = m_pStore->GetCategory(k);
    if (dlg.DoModal() != IDOK)
        return;
    QStringList names;
    for (int k = 0; k < CEditCategoryDlg::kNameCount; ++k)
        names << *dlg.Names(k); // empty boxes are left out by SetCategories
    m_pStore->SetCategories(names);
    MarkModified();
    FillCategoryCombo();
    FillItemList();
}

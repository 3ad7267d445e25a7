// The item commands of the main window (add, edit, delete/undelete, duplicate) and the
// next-due check.
#include "QuillkeeperDlg.h"

#include "EditItemDlg.h"
#include "MessageBox.h"

#include "Resource.h"

#include "Dates.h"
#include "ItemStore.h"

void CQuillkeeperDlg::OnAdd()
{
    CEditItemDlg dlg(m_pStore->m_categories, this);
    if (dlg.DoModal() != IDOK)
        return;
    MarkModified();
    ItemRecord item;
    dlg.CopyToItem(item);
    m_pStore->AddItem(item);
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
    if (dlg.DoModal() != IDOK)
        return;
    MarkModified();
    dlg.CopyToItem(item);
    m_pStore->ReplaceItem(i, item);
    // The row stays where it is, also when the item no longer belongs to the view.
    m_pListModel->UpdateRow(r, item.m_strCategory, item.m_strSummary, m_pStore->GetItemImage(item));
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
    m_pListModel->SetRowImage(r, m_pStore->GetItemImage(item));
    m_pStore->ReplaceItem(i, item);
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
    m_pStore->AddItem(ItemRecord(m_pStore->GetItem(m_pListModel->GetRow(r).nItem)));
    MarkModified();
    const int c = m_pListModel->GetRowCount();
    RefreshItemList();
    SelectOnlyRow(c);
}

void CQuillkeeperDlg::CheckNextDue(bool bStartUp)
{
    QString strText = QStringLiteral("Next Due is coming:\n\n");
    int nCount = 0;
    const Timestamp tThreshold = DueSoonThreshold(CurrentTime());
    for (const ItemRecord& item : m_pStore->m_items)
    {
        if (m_pStore->GetItemImage(item, tThreshold) == ImageDueSoon)
        {
            strText += QStringLiteral("  - ") + item.m_strSummary + QLatin1Char('\n');
            ++nCount;
        }
    }
    if (nCount > 0)
        QkMessageBox(this, strText, MsgButtons::Ok, MsgIcon::Warning);
    else if (!bStartUp)
        QkMessageBox(this, QStringLiteral("No next due is coming soon :)"), MsgButtons::Ok, MsgIcon::Information);
}

void CQuillkeeperDlg::OnCheckNextDue() { CheckNextDue(false); }

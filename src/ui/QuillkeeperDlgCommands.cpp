// The item commands of the main window (add, edit, delete/undelete, duplicate), the category
// editor, find and the next-due check.
#include "QuillkeeperDlg.h"

#include "EditCategoryDlg.h"
#include "EditItemDlg.h"
#include "FindDlg.h"
#include "MessageBox.h"

#include "app/DueText.h"
#include "res/Resource.h"

#include "store/Dates.h"
#include "store/ItemStore.h"
#include "store/RepeatRule.h"

#include <QComboBox>
#include <QStatusBar>

#include <algorithm>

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
    EditItems()->AddItem(item);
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
    EditItems()->ReplaceItem(i, item);
    MarkModified();
    // The row stays where it is, also when the item no longer belongs to the view.
    m_pListModel->UpdateRow(r, MakeRow(i, CurrentRowClock()));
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
    EditItems()->ReplaceItem(i, item);
    m_pListModel->UpdateRow(r, MakeRow(i, CurrentRowClock()));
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
    copy.m_nBaseItem = -1; // a new item: the original goes on as itself
    EditItems()->AddItem(copy);
    MarkModified();
    const int c = m_pListModel->GetRowCount();
    RefreshItemList();
    SelectOnlyRow(c);
}

void CQuillkeeperDlg::OnDone()
{
    const std::vector<int> selected = GetSelectedItems();
    if (selected.empty())
        return;
    const Timestamp tNow = CurrentTime();
    std::vector<DoneUndo> undo;
    int nMoved = 0, nCleared = 0, nNotUnderstood = 0;
    qint64 nPassedOver = 0;
    {
        const auto change = EditItems();
        for (int nItem : selected)
        {
            ItemRecord& item = change->GetItem(nItem);
            if (item.m_bDeleted != 0)
                continue;
            const NextDue next = DueAfterDone(item, tNow);
            switch (next.outcome)
            {
            case NextDue::Outcome::NotUnderstood:
                ++nNotUnderstood; // never a date changed by a rule not understood
                continue;
            case NextDue::Outcome::NoRule:
            case NextDue::Outcome::Ended:
                if (item.m_bHasNextDue == 0 && next.outcome == NextDue::Outcome::NoRule)
                    continue;
                ++nCleared;
                break;
            case NextDue::Outcome::Moved:
                ++nMoved;
                nPassedOver += next.nPassedOver;
                break;
            }
            undo.push_back({nItem, item.m_bHasNextDue, item.m_tNextDue});
            item.m_bHasNextDue = next.bHasNext ? 1 : 0;
            if (next.bHasNext)
                item.m_tNextDue = next.tNext;
        }
    }
    m_lastDone = std::move(undo);
    m_menu.EnableItem(ID_EDIT_UNDO_DONE, !m_lastDone.empty());
    QString strMessage = tr("Done: %1 dates moved on, %2 passed over, %3 cleared.")
                             .arg(nMoved)
                             .arg(nPassedOver)
                             .arg(nCleared);
    if (nNotUnderstood > 0)
        strMessage += QLatin1Char(' ') + tr("Rules not understood: %1.").arg(nNotUnderstood);
    if (!m_lastDone.empty())
    {
        MarkModified();
        UpdateRowsOf(m_lastDone);
        UpdatePreview();
    }
    m_pStatusBar->showMessage(strMessage);
}

void CQuillkeeperDlg::OnUndoDone()
{
    if (m_lastDone.empty())
        return;
    const std::vector<DoneUndo> done = std::exchange(m_lastDone, {});
    m_menu.EnableItem(ID_EDIT_UNDO_DONE, false);
    {
        // Any other change of the items since would have ended the undo: the items are where
        // Done left them.
        const auto change = m_preview.ChangeItems();
        for (const DoneUndo& before : done)
        {
            ItemRecord& item = change->GetItem(before.nItem);
            item.m_bHasNextDue = before.bHasNextDue;
            item.m_tNextDue = before.tNextDue;
        }
    }
    MarkModified();
    UpdateRowsOf(done);
    UpdatePreview();
    m_pStatusBar->showMessage(tr("The due dates are as they were before Done."));
}

void CQuillkeeperDlg::UpdateRowsOf(const std::vector<DoneUndo>& items)
{
    std::vector<bool> changed(static_cast<size_t>(m_pStore->GetItemCount()), false);
    for (const DoneUndo& done : items)
        changed.at(static_cast<size_t>(done.nItem)) = true;
    const RowClock clock = CurrentRowClock();
    for (int r = 0; r < m_pListModel->GetRowCount(); ++r)
    {
        const int nItem = m_pListModel->GetRow(r).nItem;
        if (changed[static_cast<size_t>(nItem)])
            m_pListModel->UpdateRow(r, MakeRow(nItem, clock));
    }
}

void CQuillkeeperDlg::ForgetLastDone()
{
    m_lastDone.clear();
    m_menu.EnableItem(ID_EDIT_UNDO_DONE, false);
}

void CQuillkeeperDlg::CheckNextDue(bool bStartUp)
{
    // A box taller than the screen could neither be read nor closed with the mouse: the first
    // items, then how many more.
    constexpr int kMaxListed = 20;
    QString strText = tr("Next Due is coming:\n\n");
    int nCount = 0;
    const Timestamp tNow = CurrentTime();
    const Timestamp tThreshold = DueSoonThreshold(tNow);
    for (const ItemRecord& item : m_pStore->m_items)
    {
        // Also an item whose category is no longer listed: a name must not silence it.
        if (ItemStore::IsReminderDue(item, tThreshold))
        {
            // Each with its date, as the preview writes it, and whether it is past.
            if (nCount < kMaxListed)
                strText += QStringLiteral("  - ") +
                           DueItemLine(item.m_strSummary, item.m_tNextDue, tNow) +
                           QLatin1Char('\n');
            ++nCount;
        }
    }
    if (nCount > kMaxListed)
        strText += MoreDueLine(nCount - kMaxListed) + QLatin1Char('\n');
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
    // Every item is searched, those marked deleted too.
    m_preview.ChangeItems()->MarkFound(FoldKeyword(dlg.m_strKeyword));
    ShowFoundView();
    if (m_pListModel->GetRowCount() == 0)
        QkMessageBox(this, tr("No record found"), MsgButtons::Ok, MsgIcon::Information);
}

void CQuillkeeperDlg::ShowFoundView()
{
    const QString strFound = tr(kFoundEntry);
    int nEntry = m_cbCategory->findText(strFound, Qt::MatchFixedString); // case-insensitive
    if (nEntry < 0)
    {
        m_cbCategory->addItem(strFound);
        nEntry = m_cbCategory->count() - 1;
    }
    // Selecting from here is no selection change: the list is built below, in one go.
    m_cbCategory->setCurrentIndex(nEntry);
    const RowClock clock = CurrentRowClock();
    std::vector<CItemListModel::Row> rows;
    for (int i = 0; i < m_pStore->GetItemCount(); ++i)
    {
        if (m_pStore->GetItem(i).m_bFound != 0)
            rows.push_back(MakeRow(i, clock));
    }
    m_pListModel->SetRows(std::move(rows));
    SelectOnlyRow(0);
    UpdateStatusLine();
}

void CQuillkeeperDlg::OnEditCategory()
{
    QStringList shown;
    for (int k = 0; k < CEditCategoryDlg::kNameCount; ++k)
        shown << (k < m_pStore->GetCategoryCount() ? m_pStore->GetCategory(k) : QString());
    QStringList typed = shown;
    std::vector<CategoryChange> moves; // the renames whose items go along
    for (bool bAsked = false; !bAsked;)
    {
        CEditCategoryDlg dlg(this);
        for (int k = 0; k < CEditCategoryDlg::kNameCount; ++k)
            *dlg.Names(k) = typed[k];
        if (dlg.DoModal() != IDOK)
            return;
        for (int k = 0; k < CEditCategoryDlg::kNameCount; ++k)
            typed[k] = *dlg.Names(k);

        // Items belong to a category by its name: a renamed one takes them along when the
        // user agrees, and a removed one asks before leaving them without one. No goes back
        // to the names as typed.
        bAsked = true;
        moves.clear();
        for (const CategoryChange& change : CategoryChanges(shown, typed))
        {
            const auto nItems = std::count_if(m_pStore->m_items.begin(), m_pStore->m_items.end(),
                                              [&](const ItemRecord& item)
                                              { return item.m_strCategory == change.strOld; });
            if (nItems == 0)
                continue;
            if (change.strNew.isEmpty())
            {
                const QString strText =
                    nItems == 1
                        ? tr("1 item uses \"%1\". Leave it without a category?").arg(change.strOld)
                        : tr("%1 items use \"%2\". Leave them without a category?")
                              .arg(nItems)
                              .arg(change.strOld);
                if (QkMessageBox(this, strText, MsgButtons::YesNo, MsgIcon::Question) != IDYES)
                {
                    bAsked = false;
                    break;
                }
                continue;
            }
            const QString strText =
                nItems == 1
                    ? tr("Move the 1 item of \"%1\" to \"%2\"?").arg(change.strOld, change.strNew)
                    : tr("Move the %1 items of \"%2\" to \"%3\"?")
                          .arg(nItems)
                          .arg(change.strOld, change.strNew);
            if (QkMessageBox(this, strText, MsgButtons::YesNo, MsgIcon::Question) == IDYES)
                moves.push_back(change);
        }
    }

    if (!moves.empty())
    {
        const auto change = EditItems();
        for (ItemRecord& item : change->m_items)
        {
            for (const CategoryChange& move : moves)
            {
                if (item.m_strCategory == move.strOld)
                {
                    item.m_strCategory = move.strNew;
                    break;
                }
            }
        }
    }
    m_pStore->SetCategories(typed); // empty boxes are left out
    MarkModified();
    FillCategoryCombo();
    FillItemList();
}

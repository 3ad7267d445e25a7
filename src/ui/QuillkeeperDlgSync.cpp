// The data file in a folder another program shares: a sync tool that puts another machine's
// save in place, or keeps a conflict copy beside it. The window watches the file and its
// folder, looks again when it is activated and before every save's rename, and never saves
// over a file it has not taken in.
#include "QuillkeeperDlg.h"

#include "CommandGuard.h"
#include "MessageBox.h"

#include "res/Resource.h"

#include "store/StoreMerge.h"
#include "store/TextBlocks.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTreeView>

#include <system_error>
#include <thread>

namespace
{
// A burst of events (a sync tool writes a temporary, renames it, sets its time) is looked at
// once, a moment after the last one.
constexpr int kSettleMs = 150;
// A file that could not be read to its end may be one a tool is still writing in place.
constexpr int kRetryDamagedMs = 1000;
// A selection of more items than this is not looked for again after a reload: the first row
// is selected instead.
constexpr size_t kKeptSelection = 64;
} // namespace

void CQuillkeeperDlg::SetUpFileWatch()
{
    m_checkTimer.setSingleShot(true);
    connect(&m_checkTimer, &QTimer::timeout, this,
            [this] { RunReported(this, [this] { CheckDataFile(); }); });
    auto settle = [this] { m_checkTimer.start(kSettleMs); };
    m_pWatcher = new QFileSystemWatcher(this);
    connect(m_pWatcher, &QFileSystemWatcher::fileChanged, this, settle);
    connect(m_pWatcher, &QFileSystemWatcher::directoryChanged, this, settle);
    WatchDataFile();
}

void CQuillkeeperDlg::WatchDataFile()
{
    if (!m_pWatcher)
        return;
    const QString strFile = m_pStore->GetFilePath();
    const QString strFolder = QFileInfo(strFile).absolutePath();
    // A file replaced by a rename is no longer watched: its path is taken up again here.
    const QStringList files = m_pWatcher->files(), folders = m_pWatcher->directories();
    for (const QString& strPath : files)
        if (strPath != strFile)
            m_pWatcher->removePath(strPath);
    for (const QString& strPath : folders)
        if (strPath != strFolder)
            m_pWatcher->removePath(strPath);
    if (!m_pWatcher->directories().contains(strFolder) && QFileInfo::exists(strFolder))
        m_pWatcher->addPath(strFolder);
    if (!m_pWatcher->files().contains(strFile) && QFileInfo::exists(strFile))
        m_pWatcher->addPath(strFile);
}

void CQuillkeeperDlg::TakeBase()
{
    const auto change = m_preview.ChangeItems();
    // A copy of the store but its items, which stay where they are.
    std::vector<ItemRecord> items;
    items.swap(change->m_items);
    const auto restore = qScopeGuard([&] { items.swap(change->m_items); });
    m_pBase = std::make_unique<ItemStore>(*change);
    m_bBaseItemsLive = true;
    ForgetLastDone();
    // Numbered now, not when the items are kept: a command takes its copy of an item before
    // it changes the items.
    for (size_t i = 0; i < items.size(); ++i)
        items[i].m_nBaseItem = static_cast<int>(i);
}

void CQuillkeeperDlg::KeepBaseItems()
{
    if (!m_bBaseItemsLive || !m_pBase)
        return;
    const auto change = m_preview.ChangeItems();
    std::vector<ItemRecord>& base = m_pBase->m_items;
    base.clear();
    base.reserve(change->m_items.size());
    // As a load does: large pages take a fault for every 2 MiB of the copy, not every 4 KiB.
    datafile::AdviseLargePages(base.data(), base.capacity() * sizeof(ItemRecord));
    base.insert(base.end(), change->m_items.begin(), change->m_items.end());
    m_bBaseItemsLive = false;
}

CPreviewPane::CItemsChange CQuillkeeperDlg::EditItems()
{
    // Any other change of the items ends what Undo Done can put back.
    ForgetLastDone();
    KeepBaseItems();
    return m_preview.ChangeItems();
}

bool CQuillkeeperDlg::OnCommand(int nId)
{
    ++m_nCommandDepth;
    const auto leave = qScopeGuard(
        [this]
        {
            if (--m_nCommandDepth == 0 && m_bCheckPending)
                m_checkTimer.start(0);
        });
    return CDialog::OnCommand(nId);
}

void CQuillkeeperDlg::changeEvent(QEvent* pEvent)
{
    CDialog::changeEvent(pEvent);
    if (pEvent->type() == QEvent::ActivationChange && isActiveWindow() && m_pWatcher)
        m_checkTimer.start(0);
    // A theme switched to dark (or back) while the program runs.
    if (pEvent->type() == QEvent::PaletteChange && m_pListModel && m_listItems)
        m_pListModel->SetOverdueColor(OverdueColorFor(m_listItems->palette()));
}

void CQuillkeeperDlg::CheckDataFile()
{
    if (!m_pWatcher || m_bEnding || m_bChecking)
        return;
    // Never a question over a dialog or in the middle of a command: once it is done.
    // (A main window itself may run modal, as the program's one dialog.)
    QWidget* pModal = QApplication::activeModalWidget();
    if (m_nCommandDepth > 0 || (pModal != nullptr && !qobject_cast<CQuillkeeperDlg*>(pModal)))
    {
        m_bCheckPending = true;
        return;
    }
    m_bCheckPending = false;
    m_bChecking = true;
    const auto done = qScopeGuard([this] { m_bChecking = false; });
    WatchDataFile();
    // A file that could not be opened shows nothing of it: Revert takes it up.
    if (m_strUnreadable.isEmpty())
    {
        const FileIdentity now = CurrentFileIdentity(m_pStore->GetFilePath());
        if (now.bExists && now != m_pStore->GetFileIdentity() && now != m_putOff)
            TakeInOutsideChange();
    }
    OfferConflictCopies();
}

CQuillkeeperDlg::OutsideChange CQuillkeeperDlg::TakeInOutsideChange()
{
    const QString strPath = m_pStore->GetFilePath();
    auto pTheirs = std::make_unique<ItemStore>(strPath);
    pTheirs->TakePasswordOf(*m_pStore);
    pTheirs->SetPasswordPrompt(MakePasswordPrompt());
    pTheirs->GuardAgainstOutsideChanges(true);
    m_bPasswordTyped = false;
    try
    {
        if (!pTheirs->Load())
            return OutsideChange::None; // gone since
    }

    catch (const PasswordNotGiven&)
    {
        // Not asked again for this file; a save still stops before it.
        m_putOff = CurrentFileIdentity(strPath);
        return OutsideChange::PutOff;
    }
    catch (const StoreReadError&)
    {
        // Most likely a tool still writing it in place: another look shortly.
        m_checkTimer.start(kRetryDamagedMs);
        return OutsideChange::PutOff;
    }
    catch (const DataFileOpenError&)
    {
        m_putOff = CurrentFileIdentity(strPath);
        return OutsideChange::PutOff;
    }
    m_putOff = {};

    // The same content in another file (saved again elsewhere, or copied back): nothing to do
    // but take the file in.
    if (m_pBase &&
        SameStoredContent(*pTheirs, *m_pBase, m_bBaseItemsLive ? &m_pStore->m_items : nullptr))
    {
        m_pStore->SetFileIdentity(pTheirs->GetFileIdentity());
        // A password changed elsewhere to the same content: saves go on with the file's.
        if (m_pStore->GetLock() == m_pBase->GetLock())
            m_pStore->TakePasswordOf(*pTheirs);
        m_pBase->TakePasswordOf(*pTheirs);
        return OutsideChange::None;
    }

    if (!IsModified())
    {
        UseTheirs(std::move(pTheirs));
        m_pStatusBar->showMessage(
            tr("The data file was changed by another program and has been reloaded."));
        return OutsideChange::TookTheirs;
    }

    const int nAnswer = QkChoiceBox(
        this,
        tr("The data file \"%1\" was changed by another program, and this window has unsaved "
           "changes.\n\n"
           "Merge: keep both sides' changes, item by item. Items changed on both sides are kept "
           "twice and listed under (Found Items) for you to review.\n"
           "Use theirs: drop the changes made here.\n"
           "Keep mine: the next save replaces what the other program wrote.")
            .arg(QDir::toNativeSeparators(strPath)),
        {{tr("&Merge"), IDMERGE, MsgChoice::Role::Accept},
         {tr("&Use theirs"), IDUSETHEIRS, MsgChoice::Role::Destructive},
         {tr("&Keep mine"), IDKEEPMINE, MsgChoice::Role::Destructive}},
        0, MsgIcon::Warning);
    if (nAnswer == IDUSETHEIRS)
    {
        UseTheirs(std::move(pTheirs));
        m_pStatusBar->showMessage(
            tr("Reloaded as another program saved it; your changes were dropped."));
        return OutsideChange::TookTheirs;
    }
    if (nAnswer == IDKEEPMINE)
    {
        // Theirs becomes the base: what it holds that this window does not, this window has
        // deleted, and the next save writes this window's items over it.
        {
            KeepBaseItems();
            const auto change = m_preview.ChangeItems();
            const MergeProvenance provenance = MatchProvenance(*pTheirs, *change);
            for (size_t i = 0; i < provenance.baseOf.size(); ++i)
                change->m_items[i].m_nBaseItem = provenance.baseOf[i];
            change->SetFileIdentity(pTheirs->GetFileIdentity());
        }
        m_pBase = std::move(pTheirs);
        m_bBaseItemsLive = false;
        m_pStatusBar->showMessage(tr("Your changes are kept: the next save replaces the file."));
        return OutsideChange::KeptMine;
    }
    MergeWithTheirs(std::move(pTheirs));
    return OutsideChange::Merged;
}

void CQuillkeeperDlg::UseTheirs(std::unique_ptr<ItemStore> pTheirs)
{
    const ViewState view = RememberView();
    m_pListModel->Clear(); // no row may name an item of the store that goes
    std::unique_ptr<ItemStore> pOld;
    {
        const auto change = m_preview.ChangeItems();
        pOld = change.Replace(std::move(pTheirs));
    }
    // Freeing a large store's items takes a while, and nothing waits for it: a thread of its
    // own frees them while the list is rebuilt (the one before it is done long since).
    if (m_freeing.joinable())
        m_freeing.join();
    try
    {
        m_freeing = std::thread([p = std::move(pOld)]() mutable { p.reset(); });
    }
    catch (const std::system_error&)
    {
        // No thread to be had: freed here when pOld goes.
    }
    m_strUnreadable.clear();
    TakeBase();
    MarkSaved();
    RestoreView(view);
}

void CQuillkeeperDlg::MergeWithTheirs(std::unique_ptr<ItemStore> pTheirs)
{
    const ViewState view = RememberView();
    m_pListModel->Clear();
    MergeResult result;
    ForgetLastDone();
    KeepBaseItems();
    {
        const auto change = m_preview.ChangeItems();
        MergeProvenance provenance;
        provenance.baseOf.reserve(change->m_items.size());
        for (const ItemRecord& item : change->m_items)
            provenance.baseOf.push_back(item.m_nBaseItem);
        // A password this window set since the base goes on; else the file's.
        const bool bPasswordKept = change->GetLock() == m_pBase->GetLock();
        result = MergeStores(*m_pBase, *pTheirs, *change, provenance);
        for (size_t i = 0; i < result.provenance.baseOf.size(); ++i)
            change->m_items[i].m_nBaseItem = result.provenance.baseOf[i];
        for (int nItem : result.conflicts)
            change->m_items[static_cast<size_t>(nItem)].m_bFound = 1;
        change->SetFileIdentity(pTheirs->GetFileIdentity());
        if (bPasswordKept)
            change->TakePasswordOf(*pTheirs);
    }
    m_pBase = std::move(pTheirs);
    m_bBaseItemsLive = false;
    MarkModified();
    if (result.conflicts.empty())
    {
        RestoreView(view);
        m_pStatusBar->showMessage(tr("Merged with the changes made elsewhere: save to keep it."));
        return;
    }
    FillCategoryCombo();
    ShowFoundView();
    m_pStatusBar->showMessage(tr("Merged; items changed on both sides: %1, under (Found Items).")
                                  .arg(result.conflicts.size()));
}

CQuillkeeperDlg::ViewState CQuillkeeperDlg::RememberView() const
{
    ViewState view;
    view.strEntry = m_cbCategory->currentText();
    const std::vector<int> rows = GetSelectedRows();
    if (rows.size() <= kKeptSelection)
        for (int r : rows)
            view.selected.push_back(m_pStore->GetItem(m_pListModel->GetRow(r).nItem));
    return view;
}

void CQuillkeeperDlg::RestoreView(const ViewState& view)
{
    FillCategoryCombo();
    // The found view has no entry after a reload (no item is marked found): All is shown.
    const int nEntry = m_cbCategory->findText(view.strEntry, Qt::MatchExactly);
    if (nEntry >= 0)
        m_cbCategory->setCurrentIndex(nEntry);
    RefreshItemList();
    if (view.selected.empty())
        return;
    QItemSelection selection;
    int nCurrent = -1;
    for (int r = 0; r < m_pListModel->GetRowCount(); ++r)
    {
        const ItemRecord& item = m_pStore->GetItem(m_pListModel->GetRow(r).nItem);
        for (const ItemRecord& selected : view.selected)
        {
            if (SameStoredItem(item, selected))
            {
                selection.select(m_pListModel->index(r, 0),
                                 m_pListModel->index(r, m_pListModel->columnCount() - 1));
                if (nCurrent < 0)
                    nCurrent = r;
                break;
            }
        }
    }
    if (nCurrent < 0)
        return; // none of them is left: the first row stays selected
    QItemSelectionModel* pSel = m_listItems->selectionModel();
    pSel->setCurrentIndex(m_pListModel->index(nCurrent, 0), QItemSelectionModel::NoUpdate);
    pSel->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void CQuillkeeperDlg::OfferConflictCopies()
{
    if (!m_strUnreadable.isEmpty() || m_bPasswordGivenUp)
        return;
    const QString strPath = m_pStore->GetFilePath();
    for (const QString& strCopy : FindConflictCopies(strPath))
    {
        if (m_offeredCopies.contains(strCopy))
            continue;
        m_offeredCopies.insert(strCopy); // once per start
        const QString strShown = QDir::toNativeSeparators(strCopy);
        if (QkMessageBox(this,
                         tr("A sync tool kept this copy of the data file when it was changed on "
                            "two machines at once:\n\n%1\n\nMerge its items into the items "
                            "shown? Items it holds that are not shown are added and listed under "
                            "(Found Items); nothing is removed.")
                             .arg(strShown),
                         MsgButtons::YesNo, MsgIcon::Question) != IDYES)
            continue;
        MergeConflictCopy(strCopy);
    }
}

void CQuillkeeperDlg::MergeConflictCopy(const QString& strCopy)
{
    const QString strShown = QDir::toNativeSeparators(strCopy);
    ItemStore copy(strCopy);
    copy.TakePasswordOf(*m_pStore);
    copy.SetPasswordPrompt(MakePasswordPrompt());
    copy.SetReadOnly();
    m_bPasswordTyped = false;
    QString strDamage;
    try
    {
        if (!copy.Load())
            return; // gone since
    }
    catch (const PasswordNotGiven&)
    {
        return;
    }
    catch (const StoreReadError& e)
    {
        // As a damaged data file: what was read in full counts.
        copy.TrimToReadInFull();
        strDamage = e.GetMessage();
    }
    catch (const DataFileOpenError& e)
    {
        QkMessageBox(this, UnreadableFileText(e));
        return;
    }
    if (!strDamage.isEmpty())
        QkMessageBox(this, tr("The copy \"%1\" could not be read to its end: only the items "
                              "before the damage are merged.\n\n%2")
                               .arg(strShown, strDamage));

    std::vector<int> added;
    {
        const auto change = EditItems();
        for (ItemRecord& item : change->m_items)
            item.m_bFound = 0;
        added = MergeTwoWay(*change, copy);
        for (int nItem : added)
            change->m_items[static_cast<size_t>(nItem)].m_bFound = 1;
    }
    if (added.empty())
    {
        if (QkMessageBox(this,
                         tr("The copy \"%1\" holds no item that is not shown.\n\nRemove the "
                            "copy?")
                             .arg(strShown),
                         MsgButtons::YesNo, MsgIcon::Question) == IDYES)
            RemoveConflictCopy(strCopy);
        return;
    }
    m_mergedCopies.push_back(strCopy);
    MarkModified();
    FillCategoryCombo();
    ShowFoundView();
    m_pStatusBar->showMessage(
        tr("Items added from the conflict copy: %1, under (Found Items).").arg(added.size()));
}

void CQuillkeeperDlg::AskToRemoveMergedCopies()
{
    const QStringList copies = std::exchange(m_mergedCopies, {});
    for (const QString& strCopy : copies)
    {
        if (!QFileInfo::exists(strCopy))
            continue;
        if (QkMessageBox(this,
                         tr("The items of the conflict copy \"%1\" are saved in the data file "
                            "now.\n\nRemove the copy?")
                             .arg(QDir::toNativeSeparators(strCopy)),
                         MsgButtons::YesNo, MsgIcon::Question) == IDYES)
            RemoveConflictCopy(strCopy);
    }
}

void CQuillkeeperDlg::RemoveConflictCopy(const QString& strCopy)
{
    QFile file(strCopy);
    if (!file.remove() && file.exists())
        QkMessageBox(this, tr("The copy \"%1\" could not be removed: %2")
                               .arg(QDir::toNativeSeparators(strCopy), file.errorString()));
}

// The main window's lifecycle: construction, initialisation, menus, the key filter, saving,
// reverting and closing.
#include "QuillkeeperDlg.h"

#include "CommandGuard.h"
#include "MessageBox.h"
#include "PasswordDlg.h"
#include "Resources.h"

#include "res/Resource.h"

#include "app/DataLocation.h"
#include "app/DesktopShortcut.h"
#include "app/SecurityQuestion.h"
#include "store/AgeFormat.h"
#include "store/FileError.h"
#include "store/ItemStore.h"
#include "store/KeptCopy.h"
#include "store/PosixIo.h"
#include "store/StoreLock.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTextBrowser>
#include <QTreeView>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>
#include <optional>

namespace
{

// Bitmaps loaded at construction, in this order; the first nine are menu pictures.
const int kPictureIds[] = {IDB_ADD,     IDB_SAVE, IDB_FIND,  IDB_CHECKED, IDB_EDIT_CATEGORY,
                           IDB_TEXT_ME, IDB_EDIT, IDB_PRINT, IDB_DELETE};

// Which menu item shows which picture.
const struct
{
    int nCommand;
    int nBitmap;
} kMenuPictures[] = {
    {ID_EDIT_ADD, IDB_ADD},
    {ID_FILE_SAVE, IDB_SAVE},
    {ID_TOOLS_FIND, IDB_FIND},
    {ID_EDIT_CATEGORY, IDB_EDIT_CATEGORY},
    {ID_TOOLS_TEXT_ME, IDB_TEXT_ME},
    {ID_EDIT_EDIT, IDB_EDIT},
    {ID_FILE_PRINT_SELECTED, IDB_PRINT},
    {ID_EDIT_DELETE, IDB_DELETE},
};

// The buttons whose mnemonics this window answers itself, ahead of the menu bar's.
const int kMnemonicButtons[] = {IDC_ADD, IDC_DELETE, IDC_EDIT, IDC_TEXT_ME};

// Writes the store's file bytes through fd, locked as a save locks them when the store has a
// password: 0, or an errno.
int WriteStore(const ItemStore& store, int fd)
{
    try
    {
        QByteArray bytes = store.Serialize();
        if (!store.IsLocked())
            return WriteAll(fd, bytes.constData(), bytes.size()) ? 0 : errno;
        const std::vector<unsigned char> locked = age::Lock(
            store.GetLock()->TakeReadyKey(), bytes.constData(), static_cast<size_t>(bytes.size()));
        secret::Wipe(bytes.data(), static_cast<size_t>(bytes.size()));
        return WriteAll(fd, reinterpret_cast<const char*>(locked.data()),
                        static_cast<qint64>(locked.size()))
                   ? 0
                   : errno;
    }
    catch (const std::bad_alloc&)
    {
        return ENOMEM;
    }
}

} // namespace

CQuillkeeperDlg::CQuillkeeperDlg(QWidget* pParent) : CDialog(IDD_QUILLKEEPER_DIALOG, pParent)
{
    m_hIcon = LoadProgramIcon();
    for (int nId : kPictureIds)
        m_pictures.push_back(LoadBitmapResource(nId));

    const QString strPath = ResolveDataFilePath(m_settings, DataFolder);
    // One copy of the program runs at a time (the single-instance lock), so a temporary file
    // beside the data file is no save in progress but one killed before its rename.
    RemoveStaleTemporaryFiles(strPath);
    RemoveStaleCopyTemporaries(strPath + QStringLiteral(".unsaved"));
    RemoveStaleCopyTemporaries(strPath + QStringLiteral(".damaged"));
    // A page left by a run that did not end in order holds item text: it goes first, from the
    // runtime folder, and beside the data file, where earlier versions wrote it.
    QFile::remove(DataFolder + QStringLiteral("/Preview.htm"));
    if (const QString strPage = GetRuntimePreviewPath(); !strPage.isEmpty())
        QFile::remove(strPage);
    if (!OpenStore(strPath, nullptr) &&
        QkMessageBox(nullptr,
                     QCoreApplication::translate("DesktopShortcut", CreateShortcutQuestion),
                     MsgButtons::YesNo, MsgIcon::Question) == IDYES)
        CreateDesktopShortcut();
    ReportUnsavedCopies();

    MapCommands();
}

PasswordPrompt CQuillkeeperDlg::MakePasswordPrompt()
{
    return [this](const QString& strPath, bool bWrongBefore) -> std::optional<secret::CGuardedBytes>
    {
        // Before the window is built (the first data file is opened by the constructor) the
        // boxes have no owner.
        QWidget* pParent = IsCreated() ? this : nullptr;
        if (m_bEnding)
            return std::nullopt;
        // The store tries the password it holds first (a revert): that one failing is no
        // password the user typed wrong.
        if (bWrongBefore && m_bPasswordTyped)
            QkMessageBox(pParent, tr("The password is wrong: it does not open this data file."));
        CPasswordDlg dlg(strPath, pParent);
        if (dlg.DoModal() != IDOK || m_bEnding)
            return std::nullopt;
        m_bPasswordTyped = true;
        return std::move(dlg.m_password);
    };
}

bool CQuillkeeperDlg::OpenStore(const QString& strPath, QWidget* pMessageParent)
{
    const bool bFile = LoadStore(strPath, pMessageParent);
    m_putOff = {};
    m_offeredCopies.clear();
    m_mergedCopies.clear();
    TakeBase();
    WatchDataFile();
    return bFile;
}

bool CQuillkeeperDlg::LoadStore(const QString& strPath, QWidget* pMessageParent)
{
    std::optional<StoreReadError> damage;
    m_strUnreadable.clear();
    m_bPasswordGivenUp = false;
    {
        const auto change = m_preview.ChangeItems();
        change.Replace(std::make_unique<ItemStore>(strPath));
        change->SetPasswordPrompt(MakePasswordPrompt());
        m_bPasswordTyped = false;
        change->GuardAgainstOutsideChanges(true);
        try
        {
            if (!change->Load())
                return false;
        }
        catch (const PasswordNotGiven&)
        {
            // As when the security question is given up: nothing of the file is shown, and
            // nothing may replace it.
            change->SetStockContent();
            m_bPasswordGivenUp = true;
            m_strUnreadable =
                tr("The password of the data file \"%1\" was not given.").arg(strPath);
            return true;
        }
        catch (const StoreReadError& e)
        {
            // The file is there but damaged: go on with what could be read in full.
            change->TrimToReadInFull();
            damage = e;
        }
        catch (const DataFileOpenError& e)
        {
            // Something is there that cannot be read: start as without a file, but never
            // save over it.
            change->SetStockContent();
            m_strUnreadable = UnreadableFileText(e);
        }
    }
    if (damage)
        ReportDamagedFile(*damage, pMessageParent);
    if (!m_strUnreadable.isEmpty())
        QkMessageBox(pMessageParent,
                     m_strUnreadable + QStringLiteral("\n\n") +
                         tr("None of its items are shown, and Quillkeeper will not save over it."));
    return true;
}

QString CQuillkeeperDlg::UnreadableFileText(const DataFileOpenError& error)
{
    if (error.GetCause() == DataFileOpenError::Cause::NoKeyMemory)
        return tr("The data file \"%1\" is locked with a password, and there is not enough "
                  "memory to derive its key: it cannot be opened now. Close other programs and "
                  "open it again.")
            .arg(error.GetPath());
    return tr("The data file cannot be read.\n\n%1: %2").arg(error.GetPath(), error.GetReason());
}

CQuillkeeperDlg::~CQuillkeeperDlg()
{
    if (m_freeing.joinable())
        m_freeing.join();
    if (m_bFilterInstalled)
        qApp->removeEventFilter(this);
    ClearSecretFromClipboard();
    // The page holds item text: it goes with the window.
    m_preview.RemovePage(GetPreviewPath());
}

void CQuillkeeperDlg::MapCommands()
{
    MapCommand(ID_FILE_SAVE, [this] { OnSave(); });
    MapCommand(ID_FILE_REVERT, [this] { OnRevert(); });
    MapCommand(ID_FILE_PRINT_SELECTED, [this] { OnPrintSelectedItems(); });
    MapCommand(ID_APP_EXIT, [this] { close(); });
    MapCommand(ID_EDIT_ADD, [this] { OnAdd(); });
    MapCommand(ID_EDIT_EDIT, [this] { OnEdit(); });
    MapCommand(ID_EDIT_DELETE, [this] { OnDelete(); });
    MapCommand(ID_EDIT_DUPLICATE, [this] { OnDuplicate(); });
    MapCommand(ID_EDIT_DONE, [this] { OnDone(); });
    MapCommand(ID_EDIT_UNDO_DONE, [this] { OnUndoDone(); });
    MapCommand(ID_EXPORT_HTML, [this] { OnExportHtml(); });
    MapCommand(ID_EXPORT_TEXT, [this] { OnExportText(); });
    MapCommand(ID_EXPORT_SELECTED_HTML, [this] { OnExportSelectedHtml(); });
    MapCommand(ID_EXPORT_SELECTED_TEXT, [this] { OnExportSelectedText(); });
    MapCommand(ID_EDIT_CATEGORY, [this] { OnEditCategory(); });
    MapCommand(ID_TOOLS_FIND, [this] { OnFind(); });
    MapCommand(ID_TOOLS_CHECK_NEXT_DUE, [this] { OnCheckNextDue(); });
    MapCommand(ID_WINDOW_CENTER, [this] { OnMoveToCenter(); });
    MapCommand(ID_WINDOW_RIGHT_TOP, [this] { OnMoveToRightTop(); });
    MapCommand(ID_WINDOW_RIGHT_BOTTOM, [this] { OnMoveToRightBottom(); });
    MapCommand(ID_WINDOW_LEFT_TOP, [this] { OnMoveToLeftTop(); });
    MapCommand(ID_WINDOW_LEFT_BOTTOM, [this] { OnMoveToLeftBottom(); });
    MapCommand(ID_WINDOW_SHORTCUT, [this] { OnCreateShortcut(); });
    MapCommand(ID_HELP_CONTENTS, [this] { OnHelpContents(); });
    MapCommand(ID_HELP_ONLINE, [this] { OnOnlineHelp(); });
    MapCommand(ID_HELP_ABOUT, [this] { OnAbout(); });
    MapCommand(ID_TOOLS_TEXT_ME, [this] { OnTextMe(); });
    MapCommand(IDC_TEXT_ME, [this] { OnTextMe(); });
    MapCommand(ID_OPTIONS_TEXT_ME, [this] { OnTextMeOption(); });
    MapCommand(ID_OPTIONS_SECURITY, [this] { OnSecurityOption(); });
    MapCommand(ID_OPTIONS_PASSWORD, [this] { OnPasswordOption(); });
    MapCommand(ID_OPTIONS_OTHER, [this] { OnOtherOptions(); });
    MapCommand(IDC_ADD, [this] { OnAdd(); });
    MapCommand(IDC_EDIT, [this] { OnEdit(); });
    MapCommand(IDC_DELETE, [this] { OnDelete(); });
    MapCommand(ID_EDIT_COPY_PASSWORD, [this] { OnCopyPassword(); });
    MapCommand(ID_EDIT_COPY_FIRST_VALUE, [this] { OnCopyFirstValue(); });
    MapCommand(ID_EDIT_SELECT_ALL, [this] { OnSelectAll(); });
    // The main window has no OK or Cancel button: Enter and Esc never end it.
    MapCommand(IDOK, [] {});
}

void CQuillkeeperDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Control(dx, IDC_CATEGORY, m_cbCategory);
    DDX_Control(dx, IDC_LIST_ITEMS, m_listItems);
    DDX_Control(dx, IDC_BROWSER, m_wndBrowser);
}

bool CQuillkeeperDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    setWindowIcon(m_hIcon);

    SetMenuWidget(m_menu.Load(IDR_MAINFRAME, this, [this](int nId) { OnCommand(nId); }));
    m_preview.SetBrowser(m_wndBrowser);
    SetUpLayout();

    // The stored top-left corner, as it is; the size is the template's plus the menu bar.
    move(m_settings.GetWindowPosition());
    m_ptNormalPosition = pos();

    auto picture = [this](int nBitmap)
    {
        const auto it = std::find(std::begin(kPictureIds), std::end(kPictureIds), nBitmap);
        return m_pictures[static_cast<size_t>(it - std::begin(kPictureIds))];
    };
    for (const auto& mp : kMenuPictures)
        m_menu.SetItemBitmaps(mp.nCommand, picture(mp.nBitmap), picture(IDB_CHECKED));

    m_pListModel = new CItemListModel(this);
    m_imageList = LoadImageStrip(IDB_LIST_IMAGES, 12);
    m_pListModel->SetImages(m_imageList);
    m_listItems->setModel(m_pListModel);
    m_listItems->setIconSize(QSize(12, 16));
    m_listItems->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pListModel->SetOverdueColor(OverdueColorFor(m_listItems->palette()));
    // The summary takes what the category and the next due date leave; the date column holds a
    // date with room to spare.
    m_listItems->header()->setStretchLastSection(false);
    m_listItems->header()->setSectionResizeMode(CItemListModel::ColumnSummary,
                                                QHeaderView::Stretch);
    m_listItems->setColumnWidth(CItemListModel::ColumnCategory, 150);
    m_listItems->setColumnWidth(
        CItemListModel::ColumnNextDue,
        m_listItems->fontMetrics().horizontalAdvance(QStringLiteral("0000-May-00")) + 24);
    // What these handlers throw is reported here: it cannot go on into Qt's loop.
    connect(m_listItems->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected)
            { RunReported(this, [&] { OnItemChangedList(selected, deselected); }); });
    connect(m_listItems, &QAbstractItemView::doubleClicked, this,
            [this] { RunReported(this, [this] { OnDblClkList(); }); });
    // The header takes clicks but never sorts the view or shows an indicator: a click sorts
    // the store itself.
    m_listItems->header()->setSectionsClickable(true);
    m_listItems->header()->setSortIndicatorShown(false);
    connect(m_listItems->header(), &QHeaderView::sectionClicked, this,
            [this](int nColumn) { RunReported(this, [&] { OnHeaderItemClick(nColumn); }); });
    RestoreLayout();
    connect(m_cbCategory, qOverload<int>(&QComboBox::activated), this,
            [this] { RunReported(this, [this] { RefreshItemList(); }); });
    connect(m_wndBrowser, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& url)
            {
                RunReported(this,
                            [&]
                            {
                                if (!m_preview.FollowPartLink(url))
                                    ModalHost().OpenUrl(url);
                            });
            });

    MarkSaved();
    ForgetLastDone();

    // Giving up on the question offers Other Options once; a new store asks its own question.
    if (!AskSecurityQuestion() && (!RunOtherOptions() || !AskSecurityQuestion()))
    {
        StoreWindowPosition();
        EndDialog(IDCANCEL);
        return false;
    }

    FillItemList();
    FillCategoryCombo();
    UpdateSelectionControls();
    CheckNextDue(true);

    qApp->installEventFilter(this);
    m_bFilterInstalled = true;
    // From here on a change made outside is taken in; conflict copies are offered at once.
    SetUpFileWatch();
    OfferConflictCopies();
    return true;
}

void CQuillkeeperDlg::MarkModified()
{
    // A message of a reload or a merge holds until the next change, or save.
    if (m_pStatusBar)
        m_pStatusBar->clearMessage();
    m_menu.EnableItem(ID_FILE_SAVE, true);
    m_menu.EnableItem(ID_FILE_REVERT, true);
    UpdateStatusLine();
}

void CQuillkeeperDlg::MarkSaved()
{
    if (m_pStatusBar)
        m_pStatusBar->clearMessage();
    m_menu.EnableItem(ID_FILE_SAVE, false);
    m_menu.EnableItem(ID_FILE_REVERT, false);
    UpdateStatusLine();
}

bool CQuillkeeperDlg::IsModified() const
{
    return m_menu.IsItemEnabled(ID_FILE_SAVE);
}

bool CQuillkeeperDlg::SaveStore()
{
    if (!m_strUnreadable.isEmpty())
    {
        QkMessageBox(this, tr("%1\n\nThe changes were not saved.").arg(m_strUnreadable));
        return false;
    }
    // A file another program put in place since the store last saw it stops the save before
    // its rename; once it is taken in, as the user answers, the save goes on or waits.
    for (int nTry = 0;; ++nTry)
    {
        QString strError;
        // The items marked deleted go for good only once the file without them is written.
        if (m_preview.ChangeItems()->SavePurgingDeleted(&strError))
        {
            m_putOff = {};
            TakeBase();
            MarkSaved();
            WatchDataFile();
            AskToRemoveMergedCopies();
            return true;
        }
        if (!m_pStore->WasStoppedByChange())
        {
            QkMessageBox(this, tr("%1\n\nThe changes were not saved.").arg(strError));
            return false;
        }
        // The file was changed by another program: taken in at once, whatever the watch has
        // seen so far.
        m_putOff = {};
        switch (TakeInOutsideChange())
        {
        case OutsideChange::None:
        case OutsideChange::KeptMine:
            if (nTry < 2)
                continue; // nothing of theirs to keep: save over it
            break;
        case OutsideChange::TookTheirs:
            return true; // nothing here is unsaved now
        case OutsideChange::Merged:
            QkMessageBox(this,
                         tr("The changes made elsewhere were merged with yours. Review the "
                            "merge, then save again."),
                         MsgButtons::Ok, MsgIcon::Information);
            return false;
        case OutsideChange::PutOff:
            break;
        }
        QkMessageBox(this, tr("The data file \"%1\" was changed by another program, and it "
                              "could not be taken in.\n\nThe changes were not saved.")
                               .arg(QDir::toNativeSeparators(m_pStore->GetFilePath())));
        return false;
    }
}

void CQuillkeeperDlg::OnSave()
{
    SaveStore();
    RefreshItemList();
}

void CQuillkeeperDlg::OnRevert()
{
    if (QkMessageBox(this, tr("Do you really want to revert all changes?"), MsgButtons::OkCancel,
                     MsgIcon::Warning) != IDOK)
        return;
    std::optional<StoreReadError> damage;
    std::optional<DataFileOpenError> unreadable;
    const QString strOldPage = GetPreviewPath();
    {
        const auto change = m_preview.ChangeItems();
        m_bPasswordTyped = false;
        try
        {
            change->Load();
        }
        catch (const PasswordNotGiven&)
        {
            // The file was locked with another password since it was opened, and that one was
            // not given: the revert does not take place, and the store is as it was.
            return;
        }
        catch (const StoreReadError& e)
        {
            change->TrimToReadInFull();
            damage = e;
        }
        catch (const DataFileOpenError& e)
        {
            unreadable = e; // the store is as it was
        }
    }
    // The file read may be locked where the store was not, or the other way round: no page
    // of its items stays where the other kind goes.
    if (GetPreviewPath() != strOldPage)
        m_preview.RemovePage(strOldPage);
    if (unreadable)
    {
        // Nothing is lost: the window keeps what it holds, unsaved, and saves nothing over
        // the file until a revert or another data location finds one that can be read.
        m_strUnreadable = UnreadableFileText(*unreadable);
        QkMessageBox(this, m_strUnreadable + QStringLiteral("\n\n") +
                               tr("The items shown are kept, and are not saved."));
        return;
    }
    m_strUnreadable.clear();
    m_putOff = {};
    TakeBase();
    if (damage)
    {
        // The store now holds what the file held in full: show it, changes still unsaved.
        ReportDamagedFile(*damage, this);
        FillItemList();
        FillCategoryCombo();
        return;
    }
    FillItemList();
    FillCategoryCombo();
    MarkSaved();
}

void CQuillkeeperDlg::ReportDamagedFile(const StoreReadError& error, QWidget* pParent)
{
    const QString strPath = m_pStore->GetFilePath();
    const KeptCopy kept = KeepCopyOf(strPath, strPath + QStringLiteral(".damaged"));
    QString strText = error.GetMessage() + QStringLiteral("\n\n");
    switch (kept.result)
    {
    case KeptCopy::Result::Written:
        strText += tr("The data file could not be read to its end. A copy of it as it was "
                      "found is kept as \"%1\".")
                       .arg(kept.strPath);
        break;
    case KeptCopy::Result::AlreadyKept:
        strText += tr("The data file could not be read to its end. A copy of it as it was "
                      "found is already kept as \"%1\".")
                       .arg(kept.strPath);
        break;
    case KeptCopy::Result::NoSpace:
        strText += tr("The data file could not be read to its end, and its folder has too "
                      "little free space for a copy of it (%1). Saving will replace it.")
                       .arg(QLocale().formattedDataSize(kept.nNeeded));
        break;
    case KeptCopy::Result::Failed:
        strText += tr("The data file could not be read to its end, and no copy of it could be "
                      "made beside it. Saving will replace it.");
        break;
    }
    QkMessageBox(pParent, strText);
}

void CQuillkeeperDlg::ReportUnsavedCopies()
{
    const QString strSection = QString::fromLatin1(SectionSetting);
    const QString strEntry = QString::fromLatin1(EntryUnsavedChangesLost);
    const QString strLost = m_settings.GetProfileString(strSection, strEntry, QString());
    const QStringList copies = FindKeptCopies(GetUnsavedCopyPath());
    QStringList paragraphs;
    if (!strLost.isEmpty())
        paragraphs.append(tr("The changes that were not saved when Quillkeeper was last ended "
                             "could not be kept beside \"%1\" and are lost.")
                              .arg(strLost));
    if (copies.size() == 1)
        paragraphs.append(
            tr("The changes that were not saved when Quillkeeper was last ended are kept in "
               "\"%1\".\n\nTo use them, close Quillkeeper and put that file in place of "
               "the data file.")
                .arg(copies[0]));
    else if (!copies.isEmpty())
        paragraphs.append(
            tr("Changes that were not saved when Quillkeeper was ended are kept "
               "in these files:\n\n%1\n\nTo use them, close Quillkeeper and put "
               "one of these files in place of the data file.")
                .arg(QLatin1Char('"') + copies.join(QStringLiteral("\"\n\"")) + QLatin1Char('"')));
    if (paragraphs.isEmpty())
        return;
    QkMessageBox(nullptr, paragraphs.join(QStringLiteral("\n\n")), MsgButtons::Ok,
                 strLost.isEmpty() ? MsgIcon::Information : MsgIcon::Warning);
    if (!strLost.isEmpty())
        m_settings.WriteProfileString(strSection, strEntry, QString());
}

void CQuillkeeperDlg::AbandonDataForExit()
{
    const auto change = m_preview.ChangeItems();
    if (m_pListModel)
        m_pListModel->AbandonRows();
    change.Abandon();
}

QString CQuillkeeperDlg::GetUnsavedCopyPath() const
{
    return m_pStore->GetFilePath() + QStringLiteral(".unsaved");
}

void CQuillkeeperDlg::OnEndSession()
{
    if (m_bEnding)
        return;
    m_bEnding = true;
    CancelTextMe(); // a send still running ends first, and its answer is never shown
    ClearSecretFromClipboard();
    if (IsCreated() && IsModified())
    {
        // Written as a save would (items marked deleted left out, through a temporary file),
        // but beside the data file: the user did not choose to replace it, nor any copy an
        // earlier run kept.
        ItemStore copy = *m_pStore;
        copy.PurgeDeleted();
        const KeptCopy kept =
            WriteAtFreeName(GetUnsavedCopyPath(), [&copy](int fd) { return WriteStore(copy, fd); });
        if (kept.result != KeptCopy::Result::Written)
        {
            // No window is left to tell: standard error now, the next start later.
            m_bLostUnsaved = true;
            const QString strText = tr("Quillkeeper: the unsaved changes could not be kept: %1")
                                        .arg(FileErrorMessage(kept.nErrno, GetUnsavedCopyPath()));
            std::fprintf(stderr, "%s\n", strText.toLocal8Bit().constData());
            m_settings.WriteProfileString(QString::fromLatin1(SectionSetting),
                                          QString::fromLatin1(EntryUnsavedChangesLost),
                                          m_pStore->GetFilePath());
        }
    }
    if (IsCreated())
        StoreWindowPosition();
    m_preview.RemovePage(GetPreviewPath());
    // Nothing is asked on the way out: a dialog or message box that is open gives up, and
    // the window ends as soon as its loop runs again.
    MarkSaved();
    QWidget* pPrevious = nullptr;
    while (QWidget* pModal = QApplication::activeModalWidget())
    {
        auto* pDialog = qobject_cast<QDialog*>(pModal);
        if (pModal == this || !pDialog || pModal == pPrevious)
            break; // the window itself, or a dialog that would not go
        pDialog->reject();
        pPrevious = pModal;
    }
    EndDialog(IDCANCEL);
}

void CQuillkeeperDlg::OnOK() {}

void CQuillkeeperDlg::OnCancel()
{
    if (IsModified())
    {
        switch (AskToSaveChanges(this))
        {
        case IDSAVE:
            // A save that fails has said why: the window stays with the changes.
            if (!SaveStore())
                return;
            break;
        case IDDONTSAVE:
            break;
        default:
            return; // Cancel goes back to the window as it was
        }
    }
    StoreWindowPosition();
    EndDialog(IDCANCEL);
}

void CQuillkeeperDlg::moveEvent(QMoveEvent* pEvent)
{
    CDialog::moveEvent(pEvent);
    if (!isMinimized() && !isMaximized())
        m_ptNormalPosition = pos();
}

void CQuillkeeperDlg::StoreWindowPosition()
{
    // A minimised window's place is no place to open at: keep where it was before.
    m_settings.WriteWindowPosition(isMinimized() ? m_ptNormalPosition : pos());
    if (m_pSplitter)
        StoreLayout();
}

QAbstractButton* CQuillkeeperDlg::MnemonicButton(const QKeyEvent& key) const
{
    if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier)
        return nullptr;
    const QKeySequence pressed(key.keyCombination());
    for (int nId : kMnemonicButtons)
    {
        auto* pButton = Item<QAbstractButton>(nId);
        if (pButton && pButton->isVisible() && pButton->isEnabled() &&
            QKeySequence::mnemonic(pButton->text()) == pressed)
            return pButton;
    }
    return nullptr;
}

bool CQuillkeeperDlg::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    const QEvent::Type type = pEvent->type();
    if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride) || !pWatched->isWidgetType())
        return CDialog::eventFilter(pWatched, pEvent);
    auto* pWidget = static_cast<QWidget*>(pWatched);
    // Menus run their own keyboard handling.
    if (pWidget->window() != this || qobject_cast<QMenuBar*>(pWidget) ||
        qobject_cast<QMenu*>(pWidget))
        return false;
    auto* pKey = static_cast<QKeyEvent*>(pEvent);

    // A button's mnemonic presses the button, as in any dialog, rather than first moving the
    // focus to it and then opening the menu of the same letter. Taking the shortcut override
    // keeps the menu bar from seeing the key; a disabled button leaves it to the menu.
    if (QAbstractButton* pButton = MnemonicButton(*pKey))
    {
        pEvent->accept();
        if (type == QEvent::KeyPress)
            pButton->animateClick();
        return true;
    }
    if (type == QEvent::ShortcutOverride)
    {
        // The list would copy its own cell on Ctrl+C and select on Ctrl+A: the keys of the
        // window's commands come first from every control but the preview, which copies the
        // text selected in it.
        const QKeySequence pressed(pKey->keyCombination());
        const QList<QAction*> commands = actions();
        if (!(pWidget == m_wndBrowser || m_wndBrowser->isAncestorOf(pWidget)) &&
            std::any_of(commands.begin(), commands.end(),
                        [&](const QAction* pAction)
                        { return pAction->isEnabled() && pAction->shortcut() == pressed; }))
        {
            pEvent->ignore();
            return true;
        }
        return false;
    }

    if (pKey->key() == Qt::Key_F10 && pKey->modifiers() == Qt::NoModifier)
    {
        // F10 opens the menu bar's first menu, as Alt alone reaches the bar.
        QMenuBar* pBar = m_menu.GetBar();
        if (pBar && !pBar->actions().isEmpty())
            pBar->setActiveAction(pBar->actions().constFirst());
        return true;
    }
    if (pKey->key() == Qt::Key_F10 && pKey->modifiers() == Qt::ShiftModifier &&
        pWidget == m_listItems)
    {
        // Shift+F10 opens the list's context menu at the current row, as the Menu key does.
        const QRect row = m_listItems->visualRect(m_listItems->currentIndex());
        const QPoint at = row.isValid() ? row.center() : QPoint(0, 0);
        RunReported(this, [&] { ShowListMenu(m_listItems->viewport()->mapToGlobal(at)); });
        return true;
    }
    if (pKey->modifiers() & Qt::AltModifier)
        return false;
    switch (pKey->key())
    {
    case Qt::Key_Escape:
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // A focused button answers as buttons do; anywhere else the keys edit.
        if (auto* pButton = qobject_cast<QAbstractButton*>(pWidget))
        {
            if (pButton->isEnabled())
                pButton->animateClick();
            return true;
        }
        RunReported(this, [this] { OnEdit(); });
        return true;
    case Qt::Key_Delete:
        RunReported(this, [this] { OnDelete(); });
        return true;
    default:
        return false;
    }
}

#pragma once

#include "CommandMenu.h"
#include "Dialog.h"
#include "ItemListModel.h"
#include "PreviewPane.h"

#include "app/AppSettings.h"
#include "app/ReminderSchedule.h"
#include "app/WindowPlacement.h"
#include "render/Export.h"
#include "store/ItemSort.h"
#include "store/ItemStore.h"
#include "store/Timestamp.h"

#include <QIcon>
#include <QItemSelection>
#include <QPixmap>
#include <QPoint>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <thread>
#include <vector>

class QComboBox;
class QFileSystemWatcher;
class QLabel;
class QSplitter;
class QStatusBar;
class QTextBrowser;
class QAbstractButton;
class QKeyEvent;
class QUrl;
class QTreeView;
class CTextMeSend;
struct TextMeDelivery;
struct SendOutcome;

// The main window: the category selector, the item list and the preview pane over the one
// item store. Owns the store for the program's life. Unsaved changes are the enabled state of
// the Save command: MarkModified enables Save and Revert, MarkSaved grays them.
class CQuillkeeperDlg : public CDialog
{
    Q_OBJECT

public:
    // Resolves the data file, builds and loads the store; offers a desktop shortcut when there
    // is no data file.
    explicit CQuillkeeperDlg(QWidget* pParent = nullptr);
    ~CQuillkeeperDlg() override;

    // --- lifecycle (QuillkeeperDlg.cpp) ---
    void MarkModified();
    void MarkSaved();
    bool IsModified() const;
    // Writes the file without the items marked deleted, then drops them. False, after telling
    // the user why, when the file could not be written, or may not be (a data file that cannot
    // be read); Save and Revert then stay enabled, and every item stays, marks and all.
    bool SaveStore();
    void OnSave();
    void OnRevert();
    // A termination signal (log-out, a closed terminal): the program ends now, asking nothing.
    // Unsaved changes go aside to the first free name of GetUnsavedCopyPath(), .1, .2, ...,
    // never over the data file nor over anything else; the preview page goes and the window
    // position is stored. When no copy can be written, standard error says so, the next start
    // too, and LostUnsavedChanges() holds.
    void OnEndSession();
    bool LostUnsavedChanges() const { return m_bLostUnsaved; }
    // Called once the window has ended, just before the program ends: lets go of the store and
    // the list rows without freeing them, item by item and text by text, since the system
    // takes the whole memory back at the end anyway (at 100,000 items that freeing held the
    // end up by some 20 ms). The window may only be destroyed afterwards.
    void AbandonDataForExit();
    // "<data file>.unsaved": where OnEndSession keeps changes (or ".unsaved.1", ... when
    // taken); the next start lists every copy there is.
    QString GetUnsavedCopyPath() const;

    // --- list and selector (QuillkeeperDlgList.cpp) ---
    void FillCategoryCombo();
    void FillItemList();
    void RefreshItemList();
    void UpdateSelectionControls();
    // The selected row with the lowest row number, or -1.
    int GetFirstSelectedRow() const;
    // The selected rows, in list order.
    std::vector<int> GetSelectedRows() const;
    // The item of GetFirstSelectedRow(), or null.
    const ItemRecord* GetFirstSelectedItem() const;
    // The store indexes of the selected rows' items, in list order.
    std::vector<int> GetSelectedItems() const;

    // --- item commands and the next-due check (QuillkeeperDlgCommands.cpp) ---
    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnDuplicate();
    // Done for the selected items: an item with a repeat rule (its "Repeat" value) gets the
    // next date of the rule after today, or none past the rule's end; one without a rule loses
    // its due date; one whose rule is not understood keeps its date. The status line says how
    // many dates were passed over. OnUndoDone puts the dates of the last Done back, until the
    // items change otherwise.
    void OnDone();
    void OnUndoDone();
    void CheckNextDue(bool bStartUp);
    void OnCheckNextDue();
    void OnFind();
    void OnEditCategory();

    // --- sorting (QuillkeeperDlgList.cpp) ---
    // A click on column 0 sorts by category, on column 1 by summary, on column 2 by next due
    // date; then the view is rebuilt.
    void OnHeaderItemClick(int nColumn);
    void SortByCategory();
    void SortBySummary();
    void SortByNextDue();

    // --- the security question and Other Options (QuillkeeperDlgOptions.cpp) ---
    void OnSecurityOption();
    // Sets, changes or removes the data file's password; the next save writes the change.
    void OnPasswordOption();
    void OnOtherOptions();
    // Runs the Other Options dialog and applies it: true when the store was replaced by the
    // store of another data file, false when cancelled or the data file stayed the same.
    bool RunOtherOptions();
    // Says in the status line how reminders of due items now run, if at all.
    void ShowReminderRoute(ReminderRoute route, QTime time);

    // --- Text Me (QuillkeeperDlgTextMe.cpp) ---
    // Sends the first selected item on a worker, through the relay or the user's own mail
    // server as the settings say; the window stays usable meanwhile, with the Text Me command
    // disabled and a progress box whose Cancel ends the send. A failure says why.
    void OnTextMe();
    // Ends a send still running at once, without a word, and waits for its worker.
    void CancelTextMe();
    bool IsSendingTextMe() const { return m_pSend != nullptr; }
    void OnTextMeOption();
    // Runs the Text Me option dialog on the store's settings. True when confirmed, after
    // storing them and filling strRecipient by the recipient rule; false when cancelled.
    bool EditTextMeOptions(QString& strRecipient);

    // --- the data file in a shared folder (QuillkeeperDlgSync.cpp) ---
    // Looks whether another program or machine put another data file in place, and takes it
    // in: reloaded when nothing here is unsaved, else as the user answers (merge, use theirs,
    // keep mine). Then offers the conflict copies found beside it that were not offered yet.
    // Put off while a dialog is open or a command runs.
    void CheckDataFile();
    // Shows the items marked found, with the "(Found Items)" entry chosen.
    void ShowFoundView();

    // --- export (QuillkeeperDlgExport.cpp) ---
    // Every item of the store, whatever the view shows.
    void OnExportHtml();
    void OnExportText();
    // The selected items only, in list order, each written as the whole export writes it.
    void OnExportSelectedHtml();
    void OnExportSelectedText();

    // --- room, keys and the clipboard (QuillkeeperDlgLayout.cpp) ---
    // The status line: the items listed and all items, and whether changes are unsaved; the
    // title's unsaved mark.
    void UpdateStatusLine();
    // Copies the first selected item's password (a field labelled "Password", else the first
    // secret value), or its first value, or puts the whole list in the selection.
    void OnCopyPassword();
    void OnCopyFirstValue();
    void OnSelectAll();
    // Puts a text on the clipboard; a secret is marked so that clipboard managers keep no
    // history of it, and is taken off again after "Setting/ClipboardClearSeconds" (30) and
    // when the window goes, unless something else was copied since.
    void PutOnClipboard(const QString& strText, bool bSecret);
    void ClearSecretFromClipboard();
    // The list's context menu: Copy Summary, Copy <label> for each value, and the item
    // commands.
    void ShowListMenu(const QPoint& ptGlobal);
    QSplitter* GetSplitter() const { return m_pSplitter; }
    QStatusBar* GetStatusBar() const { return m_pStatusBar; }

    // --- Window and Help menus (QuillkeeperDlgWindow.cpp) ---
    void OnMoveToCenter();
    void OnMoveToRightTop();
    void OnMoveToRightBottom();
    void OnMoveToLeftTop();
    void OnMoveToLeftBottom();
    void OnCreateShortcut();
    void OnAbout();
    // Opens the manual installed with the program in the browser, or says where it was looked
    // for.
    void OnHelpContents();
    void OnOnlineHelp();
    // The address of the help page on the relay host, or empty when the setting names no
    // usable host.
    QUrl GetHelpUrl() const;

    // --- preview and printing (QuillkeeperDlgPreview.cpp; the pane is CPreviewPane) ---
    // Where the page of the selected items is written: GetRuntimePreviewPath(), never beside
    // the data file.
    QString GetPreviewPath() const;
    // The page lives in the user's runtime folder ($XDG_RUNTIME_DIR),
    // which the system keeps in memory. Empty when there is no such folder that is ours
    // alone: the page is then shown from memory and no file is written.
    static QString GetRuntimePreviewPath();
    void UpdatePreview();
    // The rest forwards to the pane (see CPreviewPane).
    void BlankPreview() { m_preview.Blank(); }
    void OnPrintSelectedItems() { m_preview.Print(this); }
    static constexpr int kPreviewPartItems = CPreviewPane::kPartItems;
    int GetPreviewPartFirst() const { return m_preview.GetPartFirst(); }
    void ShowPreviewPart(int nFirst) { m_preview.ShowPart(nFirst); }
    void WaitForPreviewPage() { m_preview.WaitForPage(); }
    const QString& GetPreviewAddress() const { return m_preview.GetAddress(); }
    int GetPreviewWriteCount() const { return m_preview.GetWriteCount(); }
    CPreviewPane& GetPreviewPane() { return m_preview; }

    // Every change the user makes to the items goes through here: the base of a later merge
    // keeps what they were first.
    [[nodiscard]] CPreviewPane::CItemsChange EditItems();

    // For tests and benchmarks. A change through it must not overlap a page write: wait for
    // it first (WaitForPreviewPage).
    ItemStore& GetStore() const { return *m_pStore; }
    const CCommandMenu& GetMenu() const { return m_menu; }
    CItemListModel& GetListModel() const { return *m_pListModel; }

    // The folder that holds the data file; the preview page lives there too.
    QString DataFolder;

    QComboBox* m_cbCategory = nullptr;
    QTreeView* m_listItems = nullptr;
    QTextBrowser* m_wndBrowser = nullptr;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int nId) override;
    // Activation looks at the data file again.
    void changeEvent(QEvent* pEvent) override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnOK() override;
    // A close request (close box, Alt+F4, File > Exit): the save question, then the window goes.
    void OnCancel() override;
    // Esc does nothing; Enter and Space edit; Delete deletes; from any control of the window.
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    void moveEvent(QMoveEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    void MapCommands();
    void OnItemChangedList(const QItemSelection& selected, const QItemSelection& deselected);
    void OnDblClkList();
    // After Add and Duplicate: row c alone selected and focused, or no row when there is none.
    void SelectOnlyRow(int nRow);
    // The times a row's image and overdue mark are judged by: now, and the due-soon threshold
    // (worked out once for all the rows made together).
    struct RowClock
    {
        Timestamp tNow;
        Timestamp tThreshold;
    };
    static RowClock CurrentRowClock();
    CItemListModel::Row MakeRow(int nItem, const RowClock& clock) const;
    // Tells the user that the data file could not be read to its end, after keeping a copy of
    // it beside it so that nothing overwrites it unseen.
    void ReportDamagedFile(const StoreReadError& error, QWidget* pParent);
    // At start: lists the copies of unsaved changes earlier runs kept, and says when the last
    // run could not keep them.
    void ReportUnsavedCopies();
    // Stores where the window is, its size, and the splitter's and the list's widths.
    void StoreWindowPosition();
    void SetUpLayout();
    void RestoreLayout();
    void StoreLayout();
    // Builds and loads the store of that data file in place of the current one; a file that
    // cannot be read to its end is reported, copied aside and trimmed to what was read in
    // full. One that cannot be opened at all is reported and gives the stock content, with no
    // save allowed over it. False when there is no data file (the store has the stock content).
    // The store then is the base of a later merge, and its file is watched.
    bool OpenStore(const QString& strPath, QWidget* pMessageParent);
    bool LoadStore(const QString& strPath, QWidget* pMessageParent);
    // The message for a data file that cannot be opened: its path and why.
    static QString UnreadableFileText(const DataFileOpenError& error);
    // Asks the store's security question when it is protected; false when the user gave up,
    // here or at the password of a locked data file as it was opened.
    bool AskSecurityQuestion();
    // What a store asks for the password of its locked data file: the password box, after a
    // word that the last password was wrong.
    PasswordPrompt MakePasswordPrompt();
    // bSelection: the selected items only (nothing happens when none is selected).
    void ExportTo(ExportFormat format, bool bSelection);
    void MoveWindowTo(WindowMove move);
    void SortBy(SortKey key, qint32& bAscending);
    // The enabled button of this window whose mnemonic is the key, or null.
    QAbstractButton* MnemonicButton(const QKeyEvent& key) const;

    QIcon m_hIcon;
    qint32 m_bCategoryAscending = 0;
    qint32 m_bSummaryAscending = 0;
    qint32 m_bNextDueAscending = 0;
    AppSettings m_settings;
    std::unique_ptr<ItemStore> m_pStore;
    // Every change of the store's items holds m_preview.ChangeItems(): its page writer reads
    // them. Declared after the store, so that it stops its writer before the store goes.
    CPreviewPane m_preview{this, m_pStore};
    CCommandMenu m_menu;
    std::vector<QPixmap> m_pictures; // the menu pictures, in load order
    std::vector<QPixmap> m_imageList;
    CItemListModel* m_pListModel = nullptr;
    QPoint m_ptNormalPosition; // where the window was last while not minimised
    QSize m_normalSize;        // its size while neither maximised nor minimised
    QSplitter* m_pSplitter = nullptr;
    QStatusBar* m_pStatusBar = nullptr;
    QLabel* m_pStatusItems = nullptr;
    QLabel* m_pStatusUnsaved = nullptr;
    // The secret this window put on the clipboard, as a digest, and when it goes.
    QByteArray m_clipboardSecret;
    QTimer m_clipboardTimer;
    bool m_bFilterInstalled = false;
    bool m_bEnding = false;      // OnEndSession has run
    bool m_bLostUnsaved = false; // OnEndSession could not keep the unsaved changes
    // While not empty, the data file is there but cannot be read, and this says so: the store
    // is bound to no file, and a save is refused with this text rather than replace it.
    QString m_strUnreadable;
    // The password of the locked data file OpenStore opened was not given.
    bool m_bPasswordGivenUp = false;
    // A password was typed in the box during the load running now.
    bool m_bPasswordTyped = false;

    // The data file in a shared folder (QuillkeeperDlgSync.cpp)
    enum class OutsideChange
    {
        None,       // nothing to take in (the same content, or no file)
        TookTheirs, // the store is the file's now, nothing unsaved
        Merged,     // both sides' changes are merged, unsaved
        KeptMine,   // the next save replaces the file
        PutOff,     // not read (no password given, unreadable, still being written)
    };
    struct ViewState
    {
        QString strEntry;                 // the selector's entry
        std::vector<ItemRecord> selected; // the selected items, when few
    };
    void SetUpFileWatch();
    // Watches the data file and its folder, wherever the store's file is now.
    void WatchDataFile();
    // The store as loaded or saved becomes the base of a later merge. Its categories and
    // settings are copied at once; its items, as many as the store's, only before the first
    // change of them (EditItems): until then they are the store's own, each continuing the
    // base item of its index. A load or a save so costs one pass over the items.
    void TakeBase();
    void KeepBaseItems();
    // Reads the file another program put in place and takes it in.
    OutsideChange TakeInOutsideChange();
    void UseTheirs(std::unique_ptr<ItemStore> pTheirs);
    void MergeWithTheirs(std::unique_ptr<ItemStore> pTheirs);
    ViewState RememberView() const;
    // The same entry when it is still there, and the same items selected where they still are.
    void RestoreView(const ViewState& view);
    void OfferConflictCopies();
    void MergeConflictCopy(const QString& strCopy);
    // After a save that holds a merged conflict copy's items: may the copy go?
    void AskToRemoveMergedCopies();
    void RemoveConflictCopy(const QString& strCopy);

    // The due dates the last Done changed, to put back: (item, flag, date).
    struct DoneUndo
    {
        int nItem;
        qint32 bHasNextDue;
        Timestamp tNextDue;
    };
    std::vector<DoneUndo> m_lastDone;
    void ForgetLastDone();
    // The rows of the items a Done or its undo changed, where they are listed, made again.
    void UpdateRowsOf(const std::vector<DoneUndo>& items);

    std::thread m_freeing;              // frees the store a reload replaced
    std::unique_ptr<ItemStore> m_pBase; // the store as last loaded or saved
    bool m_bBaseItemsLive = false;      // its items are the store's own, unchanged
    QFileSystemWatcher* m_pWatcher = nullptr;
    QTimer m_checkTimer;
    int m_nCommandDepth = 0;
    bool m_bChecking = false;
    bool m_bCheckPending = false;
    // A file not taken in when it was found (its password not given, or unreadable): not
    // looked at again until another one is there.
    FileIdentity m_putOff;
    QSet<QString> m_offeredCopies;
    QStringList m_mergedCopies; // merged and not saved yet

    // Text Me (QuillkeeperDlgTextMe.cpp)
    void StartTextMe(TextMeDelivery delivery);
    void OnTextMeSent(const SendOutcome& outcome);
    CTextMeSend* m_pSend = nullptr; // the send running (a child of the window), or null
};

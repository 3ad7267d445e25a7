#include "MainWindowFixture.h"

#include "app/DesktopShortcut.h"
#include "app/SingleInstance.h"
#include "ui/MessageBox.h"
#include "ui/QuillkeeperApp.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

namespace
{

const char* const kSaveQuestion = "Would you like to save the changes?";

} // namespace

TEST_F(MainWindowTest, FirstStartAsksAboutTheShortcutBeforeTheWindowAndOpensTheStockContent)
{
    bool bWindowShown = true;
    m_host.AnswerWith(
        [&](const MessageBoxRequest& r)
        {
            bWindowShown = QApplication::activeWindow() != nullptr || r.pParent != nullptr;
            return IDNO;
        });
    auto dlg = std::make_unique<CQuillkeeperDlg>();
    ASSERT_EQ(m_host.AskedSoFar().size(), 1u);
    const MessageBoxRequest& asked = m_host.AskedSoFar()[0].box;
    EXPECT_EQ(asked.strText, CreateShortcutQuestion);
    EXPECT_EQ(asked.buttons, MsgButtons::YesNo);
    EXPECT_EQ(asked.icon, MsgIcon::Question);
    EXPECT_FALSE(bWindowShown);
    EXPECT_FALSE(dlg->IsCreated());

    ASSERT_TRUE(dlg->Create());
    dlg->show();
    EXPECT_EQ(SelectorEntries(*dlg),
              QStringList({"All", "- Username & Password", "- Periodical Chores", "- Credit Card",
                           "- Reminder", "- Other", "(Deleted Items)"}));
    EXPECT_TRUE(Rows(*dlg).isEmpty());
    EXPECT_EQ(dlg->GetPreviewAddress(), "about:blank");
    for (int nId : {ID_EDIT_EDIT, ID_EDIT_DELETE, ID_EDIT_DUPLICATE, ID_FILE_PRINT_SELECTED,
                    ID_EXPORT_SELECTED_HTML, ID_EXPORT_SELECTED_TEXT, ID_FILE_SAVE, ID_FILE_REVERT,
                    ID_TOOLS_TEXT_ME})
        EXPECT_FALSE(dlg->GetMenu().IsItemEnabled(nId)) << nId;
    // Every other command works from the start.
    for (int nId :
         {ID_EDIT_ADD, ID_TOOLS_CHECK_NEXT_DUE, ID_APP_EXIT, ID_TOOLS_FIND, ID_EDIT_CATEGORY,
          ID_EXPORT_HTML, ID_EXPORT_TEXT, ID_WINDOW_CENTER, ID_WINDOW_SHORTCUT, ID_HELP_ONLINE,
          ID_HELP_ABOUT, ID_OPTIONS_TEXT_ME, ID_OPTIONS_SECURITY, ID_OPTIONS_OTHER})
        EXPECT_TRUE(dlg->GetMenu().IsItemEnabled(nId)) << nId;
    for (int nId : {IDC_EDIT, IDC_DELETE, IDC_TEXT_ME})
        EXPECT_FALSE(ButtonEnabled(*dlg, nId)) << nId;
    EXPECT_EQ(dlg->Item<QAbstractButton>(IDC_DELETE)->text(), "&Delete");
    for (int nId : {ID_EDIT_ADD, ID_FILE_SAVE, ID_TOOLS_FIND, ID_EDIT_CATEGORY, ID_TOOLS_TEXT_ME,
                    ID_EDIT_EDIT, ID_FILE_PRINT_SELECTED, ID_EDIT_DELETE})
        EXPECT_FALSE(dlg->GetMenu().FindItem(nId)->icon().isNull()) << nId;
    EXPECT_TRUE(dlg->GetMenu().FindItem(ID_FILE_REVERT)->icon().isNull());
    EXPECT_FALSE(dlg->windowIcon().isNull());

    // Nothing changed: closing asks nothing and writes no data file.
    dlg->close();
    EXPECT_TRUE(dlg->HasEnded());
    EXPECT_FALSE(QFile::exists(DataPath()));
    EXPECT_FALSE(QFile::exists(GetDesktopFolderPath() + "/" + ShortcutFileName));

    // Yes makes the shortcut, and the question comes again while there is no data file.
    m_host.Answer(IDYES);
    CQuillkeeperDlg again;
    EXPECT_EQ(m_host.MessageTexts().size(), 2u);
    EXPECT_TRUE(QFile::exists(GetDesktopFolderPath() + "/" + ShortcutFileName));
    QFile::remove(GetDesktopFolderPath() + "/" + ShortcutFileName);
}

TEST_F(MainWindowTest, KeysOfTheWindowEditAndDeleteWhateverHasTheFocusAndEscDoesNothing)
{
    WriteDataFile({MakeItem("Reminder", "first"), MakeItem("Other", "second")});
    auto dlg = Open();
    QWidget* add = dlg->GetDlgItem(IDC_ADD);
    ASSERT_EQ(QApplication::focusWidget(), add);

    QTest::keyClick(add, Qt::Key_Escape);
    EXPECT_FALSE(dlg->HasEnded());
    EXPECT_TRUE(dlg->isVisible());

    // Enter and Space on a focused button press it; from the list they edit the first
    // selected row.
    CtrlClickRows(*dlg, {1});
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space})
    {
        m_host.Dialog(
            [](CDialog& d)
            {
                EXPECT_EQ(d.GetTemplateId(), IDD_EDIT_ITEM);
                EXPECT_EQ(d.Item<QLineEdit>(IDC_SUMMARY)->text(), "");
                Click(d, IDCANCEL);
            });
        QTest::keyClick(add, key);
        QTRY_VERIFY(m_host.ScriptDone());
        m_host.Dialog(
            [](CDialog& d)
            {
                EXPECT_EQ(d.GetTemplateId(), IDD_EDIT_ITEM);
                EXPECT_EQ(d.Item<QLineEdit>(IDC_SUMMARY)->text(), "first");
                Click(d, IDCANCEL);
            });
        QTest::keyClick(dlg->m_listItems, key);
        EXPECT_TRUE(m_host.ScriptDone());
    }
    EXPECT_FALSE(dlg->IsModified());

    // Delete from the list marks, a second Delete unmarks; the label follows.
    QTest::keyClick(dlg->m_listItems, Qt::Key_Delete);
    EXPECT_EQ(dlg->GetStore().GetItem(0).m_bDeleted, 1);
    EXPECT_EQ(dlg->Item<QAbstractButton>(IDC_DELETE)->text(), "Un&delete");
    EXPECT_EQ(dlg->GetMenu().GetItemText(ID_EDIT_DELETE), "Un&delete");
    QTest::keyClick(add, Qt::Key_Delete);
    EXPECT_EQ(dlg->GetStore().GetItem(0).m_bDeleted, 0);
    EXPECT_EQ(dlg->Item<QAbstractButton>(IDC_DELETE)->text(), "&Delete");
    EXPECT_EQ(Rows(*dlg)[0], "Reminder|first|3");
    EXPECT_TRUE(dlg->IsModified());

    // With no row selected the keys do nothing.
    dlg->m_listItems->clearSelection();
    QTest::keyClick(dlg->m_listItems, Qt::Key_Return);
    QTest::keyClick(add, Qt::Key_Delete);
    EXPECT_EQ(dlg->GetStore().GetItem(0).m_bDeleted, 0);

    m_host.Answer(IDDONTSAVE);
    dlg->close();
}

TEST_F(MainWindowTest, ClosingWithChangesAsksToSaveDropOrGoBack)
{
    struct Case
    {
        const char* name;
        int nAnswer;
        bool bEnded;
        size_t nSaved; // items in the file afterwards
    };
    const Case cases[] = {
        {"Save", IDSAVE, true, 2},
        {"Don't Save", IDDONTSAVE, true, 1},
        {"Cancel (also Esc and the close button)", IDCANCEL, false, 1},
    };
    for (const Case& c : cases)
    {
        WriteDataFile({MakeItem("Reminder", "kept")});
        auto dlg = Open();
        dlg->OnDuplicate();
        ASSERT_TRUE(dlg->IsModified());
        m_host.Answer(c.nAnswer);
        dlg->close();
        EXPECT_EQ(dlg->HasEnded(), c.bEnded) << c.name;
        const MessageBoxRequest& asked = m_host.AskedSoFar().back().box;
        EXPECT_EQ(asked.strText, kSaveQuestion);
        EXPECT_EQ(asked.icon, MsgIcon::Question);
        EXPECT_EQ(ReadDataFile().size(), c.nSaved) << c.name;
        if (!c.bEnded)
        {
            // Back in the window as it was: the changes still there and unsaved.
            EXPECT_TRUE(dlg->isVisible());
            EXPECT_TRUE(dlg->IsModified());
            EXPECT_EQ(Rows(*dlg).size(), 2);
            m_host.Answer(IDDONTSAVE);
            dlg->close();
            EXPECT_TRUE(dlg->HasEnded());
        }
    }
    // The buttons, in order, with mnemonics of their own; Save is the default and Cancel goes
    // back.
    const MessageBoxRequest& asked = m_host.AskedSoFar().back().box;
    ASSERT_EQ(asked.choices.size(), 3u);
    EXPECT_EQ(asked.choices[0].strText, "&Save");
    EXPECT_EQ(asked.choices[1].strText, "Do&n't Save");
    EXPECT_EQ(asked.choices[2].strText, "Cancel");
    EXPECT_EQ(asked.choices[2].role, MsgChoice::Role::Reject);
    EXPECT_EQ(asked.nDefaultChoice, 0);
}

// The real box: Enter takes the default, Save; Esc and the close button go back.
TEST_F(MainWindowTest, TheRealSaveQuestionSavesOnEnterAndGoesBackOnEsc)
{
    SetModalHost(nullptr);
    const struct
    {
        Qt::Key key;
        int nExpected;
    } cases[] = {{Qt::Key_Return, IDSAVE}, {Qt::Key_Escape, IDCANCEL}};
    for (const auto& c : cases)
    {
        QTimer::singleShot(0,
                           [&]
                           {
                               QWidget* box = QApplication::activeModalWidget();
                               ASSERT_TRUE(box);
                               QTest::keyClick(box, c.key);
                           });
        EXPECT_EQ(AskToSaveChanges(nullptr), c.nExpected);
    }
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_EQ(AskToSaveChanges(nullptr), IDCANCEL);
    SetModalHost(&m_host);
}

TEST_F(MainWindowTest, AFailedSaveSaysWhyAndKeepsTheWindowAndTheChanges)
{
    WriteDataFile({MakeItem("Reminder", "one")});
    auto dlg = Open();
    dlg->OnDuplicate();
    // The data folder goes away: the file cannot be written.
    ASSERT_TRUE(m_dir.remove());

    m_host.Answer(IDOK);
    dlg->OnSave();
    ASSERT_EQ(m_host.MessageTexts().size(), 1u);
    EXPECT_TRUE(m_host.MessageTexts()[0].contains(DataPath()))
        << m_host.MessageTexts()[0].toStdString();
    EXPECT_TRUE(dlg->IsModified());
    EXPECT_TRUE(dlg->GetMenu().IsItemEnabled(ID_FILE_REVERT));

    // Closing: Save, the save fails again, the window stays open with the changes.
    m_host.Answer(IDSAVE).Answer(IDOK);
    dlg->close();
    EXPECT_FALSE(dlg->HasEnded());
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(dlg->IsModified());
    EXPECT_EQ(Rows(*dlg).size(), 2);

    // Once the folder is back the same close saves and ends.
    ASSERT_TRUE(QDir().mkpath(m_dir.path()));
    m_host.Answer(IDSAVE);
    dlg->close();
    EXPECT_TRUE(dlg->HasEnded());
    EXPECT_EQ(ReadDataFile().size(), 2u);
}

// The items marked deleted go only with a save that wrote the file: after a failed one they
// are still there, marked, and can be undeleted.
TEST_F(MainWindowTest, AFailedSaveKeepsTheItemsMarkedDeleted)
{
    WriteDataFile(
        {MakeItem("Reminder", "one"), MakeItem("Reminder", "two"), MakeItem("Other", "three")});
    auto dlg = Open();
    for (int nRow : {0, 2})
    {
        ClickRow(*dlg, nRow);
        dlg->OnDelete();
    }
    // A read-only data file is not replaced, by root either.
    ASSERT_TRUE(QFile::setPermissions(DataPath(), QFileDevice::ReadOwner));
    m_host.Answer(IDOK);
    dlg->OnSave();
    EXPECT_TRUE(m_host.MessageTexts().back().contains("The changes were not saved."));
    EXPECT_EQ(Rows(*dlg), QStringList({"Reminder|one|8", "Reminder|two|3", "Other|three|8"}));
    ASSERT_EQ(dlg->GetStore().GetItemCount(), 3);
    EXPECT_EQ(dlg->GetStore().GetItem(2).m_strSummary, "three");
    EXPECT_TRUE(dlg->IsModified());

    ClickRow(*dlg, 2);
    dlg->OnDelete(); // undeleted
    EXPECT_EQ(dlg->GetStore().GetItem(2).m_bDeleted, 0);

    ASSERT_TRUE(
        QFile::setPermissions(DataPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    dlg->OnSave();
    EXPECT_EQ(Rows(*dlg), QStringList({"Reminder|two|3", "Other|three|4"}));
    const std::vector<ItemRecord> saved = ReadDataFile();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].m_strSummary, "two");
    EXPECT_EQ(saved[1].m_strSummary, "three");
    dlg->close();
}

TEST_F(MainWindowTest, SavePurgesDeletedItemsFromEveryView)
{
    WriteDataFile({MakeItem("Reminder", "stays"), MakeItem("Reminder", "goes")});
    auto dlg = Open();
    ClickRow(*dlg, 1);
    dlg->OnDelete();
    ChooseView(*dlg, 6); // "(Deleted Items)"
    EXPECT_EQ(Rows(*dlg), QStringList({"Reminder|goes|8"}));

    dlg->GetMenu().FindItem(ID_FILE_SAVE)->trigger();
    EXPECT_TRUE(Rows(*dlg).isEmpty());
    EXPECT_EQ(dlg->GetPreviewAddress(), "about:blank");
    EXPECT_FALSE(dlg->IsModified());
    EXPECT_FALSE(dlg->GetMenu().IsItemEnabled(ID_FILE_REVERT));
    ChooseView(*dlg, 4); // "- Reminder"
    EXPECT_EQ(Rows(*dlg), QStringList({"Reminder|stays|3"}));
    ASSERT_EQ(ReadDataFile().size(), 1u);
    dlg->close();
}

TEST_F(MainWindowTest, RevertRestoresTheFileShowsAllAndGraysSaveAndRevert)
{
    WriteDataFile({MakeItem("Reminder", "one"), MakeItem("Other", "two")});
    auto dlg = Open();
    ChooseView(*dlg, 5); // "- Other"
    dlg->OnDuplicate();
    dlg->OnDelete();
    ASSERT_TRUE(dlg->IsModified());

    // Cancel changes nothing.
    m_host.Answer(IDCANCEL);
    dlg->OnRevert();
    EXPECT_EQ(dlg->GetStore().GetItemCount(), 3);
    EXPECT_TRUE(dlg->IsModified());

    m_host.Answer(IDOK);
    dlg->GetMenu().FindItem(ID_FILE_REVERT)->trigger();
    const MessageBoxRequest& asked = m_host.AskedSoFar().back().box;
    EXPECT_EQ(asked.strText, "Do you really want to revert all changes?");
    EXPECT_EQ(asked.buttons, MsgButtons::OkCancel);
    EXPECT_EQ(asked.icon, MsgIcon::Warning);
    EXPECT_EQ(Rows(*dlg), QStringList({"Reminder|one|3", "Other|two|4"}));
    EXPECT_EQ(dlg->m_cbCategory->currentIndex(), 0);
    EXPECT_EQ(dlg->GetFirstSelectedRow(), 0);
    EXPECT_FALSE(dlg->IsModified());
    EXPECT_FALSE(dlg->GetMenu().IsItemEnabled(ID_FILE_REVERT));
    dlg->close();
}

TEST_F(MainWindowTest, ThePlaceAndSizeAreRestoredAndStoredAlsoWhenMinimisedOrMaximised)
{
    WriteDataFile({});
    m_settings.WriteWindowPosition(QPoint(120, 80));
    auto dlg = Open();
    EXPECT_EQ(dlg->pos(), QPoint(120, 80));
    // The template's size (with the menu bar and the status line) is the default and the least.
    const QRect client = dlg->MapDialogRect(0, 0, 355, 175);
    const QMenuBar* bar = dlg->GetMenu().GetBar();
    const QSize least(client.width(),
                      client.height() + bar->height() + dlg->GetStatusBar()->height());
    EXPECT_EQ(dlg->size(), least);
    EXPECT_EQ(dlg->minimumSize(), least);
    EXPECT_EQ(bar->geometry().top(), 0);

    // Grown, the list and the preview take the room and the buttons keep to the corner.
    const QRect addBefore = dlg->GetDlgItem(IDC_ADD)->geometry();
    dlg->resize(least.width() + 300, least.height() + 200);
    QTRY_COMPARE(dlg->GetSplitter()->height(), dlg->MapDialogRect(0, 0, 0, 119).height() + 200);
    EXPECT_EQ(dlg->GetDlgItem(IDC_ADD)->geometry(), addBefore.translated(300, 200));
    dlg->GetSplitter()->setSizes({500, dlg->GetSplitter()->width() - 500});
    const QList<int> splitter = dlg->GetSplitter()->sizes();
    dlg->m_listItems->setColumnWidth(0, 123);

    dlg->move(200, 150);
    dlg->close();
    EXPECT_EQ(AppSettings().GetWindowPosition(), QPoint(200, 150));

    auto again = Open();
    EXPECT_EQ(again->pos(), QPoint(200, 150));
    EXPECT_EQ(again->size(), QSize(least.width() + 300, least.height() + 200));
    EXPECT_EQ(again->GetSplitter()->sizes(), splitter);
    EXPECT_EQ(again->m_listItems->columnWidth(0), 123);
    again->move(300, 40);
    again->showMinimized();
    again->close();
    EXPECT_EQ(AppSettings().GetWindowPosition(), QPoint(300, 40));

    // Maximised, it opens maximised, and keeps its normal size for when it is restored.
    auto third = Open();
    third->showMaximized();
    third->close();
    auto fourth = Open();
    EXPECT_TRUE(fourth->windowState() & Qt::WindowMaximized);
    fourth->showNormal();
    QTRY_COMPARE(fourth->size(), QSize(least.width() + 300, least.height() + 200));
    fourth->close();
}

TEST_F(MainWindowTest, ADamagedDataFileStartsWithWhatWasReadAndKeepsACopy)
{
    WriteDataFile({MakeItem("Reminder", "whole"), MakeItem("Other", "also whole")});
    // A copy from an earlier start, of other bytes, is kept too: the new one takes the next
    // name.
    QFile::copy(DataPath(), DataPath() + ".damaged");
    // The file ends inside the security answer.
    QFile file(DataPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray damaged = file.readAll().chopped(6);
    file.close();
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(damaged);
    file.close();

    m_host.Answer(IDOK);
    auto dlg = std::make_unique<CQuillkeeperDlg>();
    ASSERT_EQ(m_host.MessageTexts().size(), 1u); // no shortcut question: the file exists
    const QString text = m_host.MessageTexts()[0];
    EXPECT_TRUE(text.contains("past its end")) << text.toStdString();
    EXPECT_TRUE(text.contains(DataPath() + ".damaged.1")) << text.toStdString();
    QFile copy(DataPath() + ".damaged.1");
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), damaged);

    ASSERT_TRUE(dlg->Create());
    dlg->show();
    EXPECT_EQ(Rows(*dlg), QStringList({"Reminder|whole|3", "Other|also whole|4"}));
    EXPECT_EQ(SelectorEntries(*dlg).size(), 7);

    // A revert that meets the same damage shows it and leaves no row without its item.
    m_host.Answer(IDOK).Answer(IDOK);
    dlg->OnDuplicate();
    dlg->OnRevert();
    EXPECT_EQ(m_host.MessageTexts().size(), 3u);
    EXPECT_EQ(dlg->GetListModel().GetRowCount(), dlg->GetStore().GetItemCount());
    // The same bytes are kept already: said so, and no second copy.
    EXPECT_TRUE(
        m_host.MessageTexts()[2].contains("already kept as \"" + DataPath() + ".damaged.1\""))
        << m_host.MessageTexts()[2].toStdString();
    EXPECT_FALSE(QFile::exists(DataPath() + ".damaged.2"));
    m_host.Answer(IDDONTSAVE);
    dlg->close();
}

TEST_F(MainWindowTest, ThePreviewPageIsGoneAfterTheWindow)
{
    WriteDataFile({MakeItem("Reminder", "one")});
    {
        auto dlg = Open();
        EXPECT_TRUE(QFile::exists(PreviewPath()));
        EXPECT_EQ(dlg->GetPreviewAddress(), PreviewPath());
        dlg->close();
    }
    EXPECT_FALSE(QFile::exists(PreviewPath()));
}

TEST_F(MainWindowTest, AProtectedDataFileIsNotShownWithoutTheQuestion)
{
    ItemStore store(DataPath());
    store.SetStockContent();
    store.m_items = {MakeItem("Reminder", "secret")};
    store.m_bSecurityEnabled = 1;
    store.m_strSecurityAnswer = "tea";
    ASSERT_TRUE(store.Save());
    m_settings.WriteWindowPosition(QPoint(7, 9));
    // Giving up on the question, then on the Other Options dialog it offers.
    m_host.Dialog([](CDialog& d) { Click(d, IDCANCEL); });
    m_host.Dialog([](CDialog& d) { Click(d, IDCANCEL); });

    CQuillkeeperDlg dlg;
    EXPECT_FALSE(dlg.Create());
    EXPECT_TRUE(dlg.HasEnded());
    EXPECT_TRUE(dlg.GetListModel().GetRowCount() == 0);
    EXPECT_EQ(AppSettings().GetWindowPosition(), QPoint(7, 9));
}

TEST_F(MainWindowTest, ASecondCopySaysSoAndReadsNothing)
{
    // No data file: a window would first ask about the shortcut, and the settings would get
    // the data location written. A second copy does neither.
    CSingleInstanceLock first;
    ASSERT_EQ(first.Acquire(), CSingleInstanceLock::Result::Acquired);
    m_settings.WriteDataLocationOption(7);

    m_host.Answer(IDOK);
    CQuillkeeperApp app;
    EXPECT_FALSE(app.InitInstance());
    ASSERT_EQ(m_host.AskedSoFar().size(), 1u);
    const MessageBoxRequest& asked = m_host.AskedSoFar()[0].box;
    EXPECT_EQ(asked.strText, "Quillkeeper is already running.");
    EXPECT_EQ(asked.buttons, MsgButtons::Ok);
    EXPECT_EQ(asked.icon, MsgIcon::Warning);
    EXPECT_EQ(m_settings.GetDataLocationOption(), 7);
}

TEST_F(MainWindowTest, ATerminationSignalKeepsUnsavedChangesAsideAndAsksNothing)
{
    WriteDataFile({MakeItem("Reminder", "saved")});
    const QByteArray before = [this]
    {
        QFile f(DataPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    auto dlg = Open();
    ASSERT_TRUE(QFile::exists(PreviewPath()));
    dlg->move(50, 60);
    dlg->OnDuplicate();
    ClickRow(*dlg, 0);
    dlg->OnDelete(); // marked deleted: left out, as a save would
    dlg->OnEndSession();
    EXPECT_TRUE(dlg->HasEnded());
    EXPECT_TRUE(m_host.AskedSoFar().empty()) << "nothing is asked on the way out";
    EXPECT_FALSE(QFile::exists(PreviewPath()));
    EXPECT_EQ(AppSettings().GetWindowPosition(), QPoint(50, 60));
    QFile data(DataPath());
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    EXPECT_EQ(data.readAll(), before);

    const QString unsaved = DataPath() + ".unsaved";
    EXPECT_EQ(dlg->GetUnsavedCopyPath(), unsaved);
    // Readable by its owner only: no group or other bits.
    EXPECT_EQ(QFileInfo(unsaved).permissions() & 0x00FF, 0);
    ItemStore aside(unsaved);
    ASSERT_TRUE(aside.Load());
    ASSERT_EQ(aside.GetItemCount(), 1);
    EXPECT_EQ(aside.GetItem(0).m_strSummary, "saved");
    dlg.reset();

    // The next start says where the changes are, and a stale preview page is gone.
    QFile stale(PreviewPath());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    m_host.Answer(IDOK);
    dlg = Open();
    ASSERT_EQ(m_host.MessageTexts().size(), 1u);
    EXPECT_TRUE(m_host.MessageTexts()[0].contains("\"" + unsaved + "\""));
    EXPECT_EQ(dlg->GetStore().GetItemCount(), 1);
    dlg->close();
}

// Each log-out with changes keeps its own copy; a start lists them all, in one message, and
// says once that the changes of a log-out that could keep none are lost.
TEST_F(MainWindowTest, TheNextStartListsEveryKeptCopyAndSaysOnceWhenChangesWereLost)
{
    WriteDataFile({MakeItem("Reminder", "saved")});
    const QString unsaved = DataPath() + ".unsaved";
    for (int nRun = 0; nRun < 2; ++nRun)
    {
        if (nRun > 0)
            m_host.Answer(IDOK); // the copy of the run before
        auto dlg = Open();
        dlg->OnDuplicate();
        dlg->OnEndSession();
        EXPECT_FALSE(dlg->LostUnsavedChanges());
    }
    ItemStore first(unsaved);
    ASSERT_TRUE(first.Load());
    ItemStore second(unsaved + ".1");
    ASSERT_TRUE(second.Load());
    EXPECT_EQ(first.GetItemCount(), 2);
    EXPECT_EQ(second.GetItemCount(), 2);

    ASSERT_TRUE(m_settings.WriteProfileString("Setting", "UnsavedChangesLost", DataPath()));
    // Copies cut short by a kill before their rename: the next start removes them.
    const QStringList cut = {m_dir.path() + "/." + DataFileName() + ".unsaved.saving-Ab12Cd",
                             m_dir.path() + "/." + DataFileName() + ".damaged.saving-Ab12Cd"};
    for (const QString& path : cut)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    m_host.Answer(IDOK).Answer(IDOK);
    for (int nStart = 0; nStart < 2; ++nStart)
        Open()->close();
    for (const QString& path : cut)
        EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
    const auto texts = m_host.MessageTexts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_TRUE(texts[0].contains("\"" + unsaved + "\"")) << texts[0].toStdString();
    EXPECT_FALSE(texts[0].contains(".unsaved.1"));
    const QString list = "\"" + unsaved + "\"\n\"" + unsaved + ".1\"";
    EXPECT_EQ(texts[1], "The changes that were not saved when Quillkeeper was last ended could "
                        "not be kept beside \"" +
                            DataPath() +
                            "\" and are lost.\n\nChanges that were not saved when Quillkeeper "
                            "was ended are kept in these files:\n\n" +
                            list +
                            "\n\nTo use them, close Quillkeeper and put one of these files in "
                            "place of the data file.");
    EXPECT_EQ(m_host.AskedSoFar()[1].box.icon, MsgIcon::Warning);
    // Said once: the next start lists the copies alone.
    EXPECT_FALSE(texts[2].contains("are lost")) << texts[2].toStdString();
    EXPECT_TRUE(texts[2].contains(list));
}

TEST_F(MainWindowTest, TheWindowLetsGoOfItsDataAtTheEndAndStillRemovesThePage)
{
    WriteDataFile({MakeItem("Reminder", "one"), MakeItem("Other", "two")});
    auto dlg = Open();
    CtrlClickRows(*dlg, {1});
    ASSERT_TRUE(QFile::exists(PreviewPath()));
    dlg->close();
    dlg->AbandonDataForExit();
    EXPECT_EQ(dlg->GetListModel().GetRowCount(), 0);
    dlg.reset();
    EXPECT_FALSE(QFile::exists(PreviewPath()));
}

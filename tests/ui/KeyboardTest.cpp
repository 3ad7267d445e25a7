// Mnemonics of the main window against its menu bar, its keys and copying, and Tab through a
// date picker.
#include "MainWindowFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QTimer>

namespace
{

// The pop-up menu that is open now, closed; its title, or "" when none was open.
QString TakeOpenMenu()
{
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu)
        return {};
    const QString title = menu->title();
    menu->close();
    return title;
}

} // namespace

TEST_F(MainWindowTest, AButtonMnemonicPressesTheButtonAheadOfTheMenu)
{
    WriteDataFile({MakeItem("Reminder", "first")});
    auto dlg = Open();
    QWidget* list = dlg->m_listItems;
    list->setFocus();

    // Alt+I with a row selected: the "Ed&it..." button, at the first press, not a menu.
    m_host.Dialog(
        [](CDialog& d)
        {
            EXPECT_EQ(d.GetTemplateId(), IDD_EDIT_ITEM);
            Click(d, IDCANCEL);
        });
    QTest::keyClick(list, Qt::Key_I, Qt::AltModifier);
    QTRY_VERIFY(m_host.ScriptDone());
    EXPECT_EQ(TakeOpenMenu(), "");

    // Alt+A: the "&Add..." button.
    m_host.Dialog(
        [](CDialog& d)
        {
            EXPECT_EQ(d.GetTemplateId(), IDD_EDIT_ITEM);
            Click(d, IDCANCEL);
        });
    QTest::keyClick(list, Qt::Key_A, Qt::AltModifier);
    QTRY_VERIFY(m_host.ScriptDone());

    // No button takes a menu's letter: Alt+E and Alt+T open the Edit and Tools menus with a
    // row selected; F10 opens the first menu.
    dlg->activateWindow(); // the editors took the activation away
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    ASSERT_TRUE(ButtonEnabled(*dlg, IDC_EDIT));
    QTest::keyClick(list, Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(TakeOpenMenu(), "&Edit");
    QTest::keyClick(list, Qt::Key_T, Qt::AltModifier);
    EXPECT_EQ(TakeOpenMenu(), "&Tools");
    QTest::keyClick(list, Qt::Key_F10);
    EXPECT_EQ(TakeOpenMenu(), "&File");
    EXPECT_TRUE(m_host.AskedSoFar().size() == 2u);
    dlg->close();
}

TEST_F(MainWindowTest, TabLeavesADatePickerAtOnce)
{
    const std::vector<QString> categories = {"Other"};
    CEditItemDlg editor(categories);
    ASSERT_TRUE(editor.Create());
    editor.show();
    auto* created = editor.Item<QDateTimeEdit>(IDC_CREATED);
    created->setFocus();
    created->setCurrentSection(QDateTimeEdit::DaySection);
    QTest::keyClick(created, Qt::Key_Tab);
    EXPECT_EQ(editor.focusWidget(), editor.GetDlgItem(IDC_DESCRIPTION));
    created->setFocus();
    QTest::keyClick(created, Qt::Key_Backtab);
    EXPECT_EQ(editor.focusWidget(), editor.GetDlgItem(IDC_VALUE5));
    editor.EndDialog(IDCANCEL);
}

// The keys shown in the menus, the status line and the title's mark, and copying values:
// a secret goes to the clipboard marked for clipboard managers and is taken off again after
// the time set, while a clipboard changed since is left alone.
TEST_F(MainWindowTest, MenuKeysStatusLineAndCopyingValues)
{
    WriteDataFile({MakeItem("Reminder", "bank",
                            {{"Username", "ann"}, {"PIN", "4711"}, {"Password", "s3cret"}}),
                   MakeItem("Other", "notes")});
    m_settings.WriteProfileInt("Setting", "ClipboardClearSeconds", 1);
    auto dlg = Open();
    QWidget* list = dlg->m_listItems;
    list->setFocus();
    auto* status = dlg->findChild<QStatusBar*>();
    ASSERT_NE(status, nullptr);
    auto statusText = [&]
    {
        QStringList texts;
        for (const QLabel* label : status->findChildren<QLabel*>())
        {
            if (!label->text().isEmpty())
                texts << label->text();
        }
        return texts.join(u'|');
    };
    EXPECT_EQ(statusText(), "2 of 2 items");
    EXPECT_FALSE(dlg->isWindowModified());

    // Every command's key is shown in its menu and works from the list.
    EXPECT_EQ(dlg->GetMenu().FindItem(ID_FILE_SAVE)->shortcut(), QKeySequence("Ctrl+S"));
    EXPECT_EQ(dlg->GetMenu().FindItem(ID_TOOLS_FIND)->shortcut(), QKeySequence("Ctrl+F"));
    QTest::keyClick(list, Qt::Key_D, Qt::ControlModifier); // duplicate
    EXPECT_EQ(dlg->GetStore().GetItemCount(), 3);
    EXPECT_EQ(statusText(), "3 of 3 items|Unsaved changes");
    EXPECT_TRUE(dlg->isWindowModified());
    QTest::keyClick(list, Qt::Key_S, Qt::ControlModifier); // save
    EXPECT_FALSE(dlg->IsModified());
    EXPECT_EQ(statusText(), "3 of 3 items");
    m_host.Dialog(
        [](CDialog& d)
        {
            EXPECT_EQ(d.GetTemplateId(), IDD_FIND);
            Click(d, IDCANCEL);
        });
    QTest::keyClick(list, Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(m_host.ScriptDone());
    dlg->activateWindow();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(dlg->GetSelectedRows().size(), 3u);

    // Ctrl+C copies the password of the first selected item, marked as a secret; Ctrl+B its
    // first value, which is no secret.
    dlg->m_listItems->clearSelection();
    CtrlClickRows(*dlg, {0});
    QClipboard* clipboard = QGuiApplication::clipboard();
    QTest::keyClick(list, Qt::Key_B, Qt::ControlModifier);
    ASSERT_EQ(clipboard->text(), "ann");
    EXPECT_FALSE(clipboard->mimeData()->hasFormat("x-kde-passwordManagerHint"));
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), "s3cret");
    EXPECT_EQ(clipboard->mimeData()->data("x-kde-passwordManagerHint"), "secret");
    QTRY_COMPARE_WITH_TIMEOUT(clipboard->text(), QString(), 5000);

    // Copied again, then something else copied: the timeout leaves that alone.
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    clipboard->setText(QStringLiteral("mine"));
    QTest::qWait(1500);
    EXPECT_EQ(clipboard->text(), "mine");

    // The context menu: Copy Summary, a Copy for each value, then the item commands.
    QTimer::singleShot(0,
                       []
                       {
                           auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                           ASSERT_NE(menu, nullptr);
                           QStringList texts;
                           for (QAction* a : menu->actions())
                               texts << (a->isSeparator() ? "-" : a->text());
                           EXPECT_EQ(texts, QStringList({"Copy Summary", "Copy Username",
                                                         "Copy PIN", "Copy Password", "-", "&Edit",
                                                         "D&uplicate", "&Delete", "&Mark Done"}));
                           menu->actions().at(2)->trigger();
                           menu->close();
                       });
    QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(clipboard->text(), "4711");
    EXPECT_TRUE(clipboard->mimeData()->hasFormat("x-kde-passwordManagerHint"));

    // A secret still there when the window goes is taken off.
    dlg->close();
    dlg.reset();
    EXPECT_EQ(clipboard->text(), QString());
}

// Mnemonics of the main window against its menu bar, and Tab through a date picker.
#include "MainWindowFixture.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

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

    // Alt+E with a row selected: the "&Edit..." button, at the first press, not the Edit menu.
    m_host.Dialog(
        [](CDialog& d)
        {
            EXPECT_EQ(d.GetTemplateId(), IDD_EDIT_ITEM);
            Click(d, IDCANCEL);
        });
    QTest::keyClick(list, Qt::Key_E, Qt::AltModifier);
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

    // With the button disabled the letter belongs to the menu; F10 opens the first menu.
    dlg->m_listItems->clearSelection();
    ASSERT_FALSE(ButtonEnabled(*dlg, IDC_EDIT));
    dlg->activateWindow(); // the editors took the activation away
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    QTest::keyClick(list, Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(TakeOpenMenu(), "&Edit");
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

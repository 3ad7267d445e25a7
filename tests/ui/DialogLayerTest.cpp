/*
 * Checks the dialog, message box, menu and bitmap layer against the program's real resources.
 * Dialogs are created from their templates and compared by control class, text, position and tab
 * order, then driven to see values move between controls and members. Where a modal dialog or
 * message box would wait for a user, a scripted host answers instead, and its script must be
 * queued before the call that asks. Menus are loaded with a callback that records or ignores the
 * chosen id, and are walked recursively through their submenus.
 */
#include "ScriptedHost.h"

#include "res/Resource.h"
#include "ui/CommandMenu.h"
#include "ui/Dialog.h"
#include "ui/MessageBox.h"
#include "ui/Resources.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QTreeView>

#include <gtest/gtest.h>

namespace
{

// The template's controls that take the focus with Tab, in the order Tab visits them.
std::vector<int> TabOrder(CDialog& dlg)
{
    // Qt's focus chain also holds widgets that are not template controls, such as the inner parts
    // of a compound control. One counts only if it takes Tab, is named with an id, and is the very
    // widget the dialog returns for that id.
    auto isControl = [&](QWidget* w)
    {
        return (w->focusPolicy() & Qt::TabFocus) && !w->objectName().isEmpty() &&
               dlg.GetDlgItem(w->objectName().toInt()) == w;
    };
    QWidget* first = nullptr;
    // The walk starts at the first control in template order that Tab can reach, so the result
    // does not depend on which widget has the focus.
    for (const DialogControl& c : dlg.GetTemplate().controls)
    {
        QWidget* w = dlg.GetDlgItem(c.id);
        if (w && isControl(w) && !first)
            first = w;
    }
    std::vector<int> ids;
    QWidget* w = first;
    // The focus chain is a ring, so the walk ends on coming back to its start. The limit of 100
    // ids stops one that keeps meeting controls without getting there.
    do
    {
        if (isControl(w))
            ids.push_back(w->objectName().toInt());
        w = w->nextInFocusChain();
    } while (w != first && ids.size() < 100);
    return ids;
}

// Binds three members to controls of the item editor's template. Their initial values differ from
// blank controls, so a test can tell that they were really carried over.
class CPlainDlg : public CDialog
{
public:
    explicit CPlainDlg(int nId) : CDialog(nId) {}
    QString m_strSummary = QStringLiteral("first");
    qint32 m_bCheck = 1;
    QString m_strDescription = QStringLiteral("line 1\nline 2");

protected:
    // The same three lines serve both directions; dx decides whether the members fill the controls
    // or are filled from them.
    void DoDataExchange(CDataExchange& dx) override
    {
        DDX_Text(dx, IDC_SUMMARY, m_strSummary);
        DDX_Check(dx, IDC_HAS_NEXT_DUE, m_bCheck);
        DDX_Text(dx, IDC_DESCRIPTION, m_strDescription);
    }
};

} // namespace

// Compares the created widgets with the template: exact class, object name, button text and
// geometry.
TEST(DialogBuilder, MainWindowTemplateMakesItsControls)
{
    CDialog dlg(IDD_QUILLKEEPER_DIALOG);
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(dlg.windowTitle(), "Quillkeeper");

    struct Expect
    {
        int id;
        const char* className;
        const char* text;
    };
    // A null text means that the text is not compared; the entries that have one are push buttons,
    // as the cast below requires.
    const Expect controls[] = {
        {IDC_ADD, "QPushButton", "&Add..."},         {IDC_CATEGORY, "QComboBox", nullptr},
        {IDC_LIST_ITEMS, "QTreeView", nullptr},      {IDC_BROWSER, "QTextBrowser", nullptr},
        {IDC_DELETE, "QPushButton", "&Delete"},      {IDC_EDIT, "QPushButton", "Ed&it..."},
        {IDC_TEXT_ME, "QPushButton", "Te&xt Me..."}, {IDC_LOGO, "QLabel", nullptr},
    };
    for (const Expect& e : controls)
    {
        QWidget* w = dlg.GetDlgItem(e.id);
        ASSERT_NE(w, nullptr) << e.id;
        // className gives the exact class, so a subclass of the expected widget fails here.
        EXPECT_STREQ(w->metaObject()->className(), e.className) << e.id;
        EXPECT_EQ(w->objectName(), QString::number(e.id));
        if (e.text)
        {
            EXPECT_EQ(qobject_cast<QPushButton*>(w)->text(), e.text);
        }
    }
    // Positions follow the dialog units of the template.
    EXPECT_EQ(dlg.GetDlgItem(IDC_LIST_ITEMS)->geometry(), dlg.MapDialogRect(7, 26, 192, 119));
    // The expected rectangle is in dialog units and goes through the dialog's own mapping, so the
    // check holds whatever the font makes of those units.
    EXPECT_EQ(dlg.GetDlgItem(IDC_ADD)->geometry(), dlg.MapDialogRect(296, 152, 50, 16));
    EXPECT_EQ(dlg.size(), dlg.MapDialogRect(0, 0, 355, 175).size());
    // The logo keeps the size of its bitmap.
    EXPECT_EQ(dlg.Item<QLabel>(IDC_LOGO)->size(), QSize(172, 21));
    EXPECT_EQ(dlg.Item<QTreeView>(IDC_LIST_ITEMS)->selectionMode(),
              QAbstractItemView::ExtendedSelection);

    // IDC_LOGO is absent because a label does not take the focus with Tab.
    EXPECT_EQ(TabOrder(dlg), (std::vector<int>{IDC_ADD, IDC_CATEGORY, IDC_LIST_ITEMS, IDC_BROWSER,
                                               IDC_DELETE, IDC_EDIT, IDC_TEXT_ME}));
}

// The expected order puts each label selector directly before its value, and the description after
// the creation date.
TEST(DialogBuilder, ItemEditorTabOrderAndKinds)
{
    CDialog dlg(IDD_EDIT_ITEM);
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(dlg.windowTitle(), "Item Detail");
    EXPECT_EQ(TabOrder(dlg),
              (std::vector<int>{IDC_ITEM_CATEGORY, IDC_SUMMARY, IDC_HAS_NEXT_DUE, IDC_NEXT_DUE,
                                IDC_LABEL1, IDC_VALUE1, IDC_LABEL2, IDC_VALUE2, IDC_LABEL3,
                                IDC_VALUE3, IDC_LABEL4, IDC_VALUE4, IDC_LABEL5, IDC_VALUE5,
                                IDC_CREATED, IDC_DESCRIPTION, IDC_SHOW_PASSWORD, IDOK, IDCANCEL}));
    EXPECT_NE(dlg.Item<QPlainTextEdit>(IDC_DESCRIPTION), nullptr);
    EXPECT_NE(dlg.Item<QDateTimeEdit>(IDC_CREATED), nullptr);
    // The label can only be picked from the list, not typed.
    EXPECT_FALSE(dlg.Item<QComboBox>(IDC_LABEL1)->isEditable());
    EXPECT_TRUE(dlg.Item<QPushButton>(IDOK)->isDefault());
    EXPECT_FALSE(dlg.Item<QPushButton>(IDCANCEL)->isDefault());
}

// Creating the dialog fills the controls from the members; UpdateData(true) goes the other way.
// The description has two lines, to show that the line break survives the trip into the control.
TEST(DialogBuilder, DataExchangeRunsBothWays)
{
    CPlainDlg dlg(IDD_EDIT_ITEM);
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(dlg.Item<QLineEdit>(IDC_SUMMARY)->text(), "first");
    EXPECT_TRUE(dlg.Item<QCheckBox>(IDC_HAS_NEXT_DUE)->isChecked());
    EXPECT_EQ(dlg.Item<QPlainTextEdit>(IDC_DESCRIPTION)->toPlainText(), "line 1\nline 2");

    dlg.Item<QLineEdit>(IDC_SUMMARY)->setText("second");
    dlg.Item<QCheckBox>(IDC_HAS_NEXT_DUE)->setChecked(false);
    ASSERT_TRUE(dlg.UpdateData(true));
    EXPECT_EQ(dlg.m_strSummary, "second");
    // The cleared box turns the member from 1 into 0.
    EXPECT_EQ(dlg.m_bCheck, 0);
}

// OK copies the controls into the members before DoModal returns, while Cancel leaves the members
// as they were.
TEST(DialogBuilder, ModalRunsGoThroughTheHostAndOkReadsTheControls)
{
    CScriptedHost host;
    CPlainDlg dlg(IDD_EDIT_ITEM);
    // Queued before DoModal, the callback runs while the dialog is up and has to end it by
    // clicking a button.
    host.Dialog(
        [](CDialog& d)
        {
            d.findChild<QLineEdit*>(QString::number(IDC_SUMMARY))->setText("typed");
            Click(d, IDOK);
        });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strSummary, "typed");
    ASSERT_EQ(host.AskedSoFar().size(), 1u);
    EXPECT_EQ(host.AskedSoFar()[0].nDialogId, IDD_EDIT_ITEM);

    // A fresh dialog starts again from "first", so finding that value after Cancel shows that
    // "dropped" was not read.
    CPlainDlg cancelled(IDD_EDIT_ITEM);
    host.Dialog(
        [](CDialog& d)
        {
            d.findChild<QLineEdit*>(QString::number(IDC_SUMMARY))->setText("dropped");
            Click(d, IDCANCEL);
        });
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(cancelled.m_strSummary, "first");
}

// When no icon is asked for, the buttons choose it: Yes/No gives a question, the other two sets a
// warning. An icon asked for explicitly is kept, so Yes/No with Warning stays a warning.
TEST(MessageBox, CaptionIsTheApplicationNameAndIconsFollowTheButtons)
{
    struct Case
    {
        MsgButtons buttons;
        MsgIcon asked;
        MsgIcon shown;
    };
    const Case cases[] = {
        {MsgButtons::Ok, MsgIcon::None, MsgIcon::Warning},
        {MsgButtons::OkCancel, MsgIcon::None, MsgIcon::Warning},
        {MsgButtons::YesNo, MsgIcon::None, MsgIcon::Question},
        {MsgButtons::Ok, MsgIcon::Information, MsgIcon::Information},
        {MsgButtons::OkCancel, MsgIcon::Question, MsgIcon::Question},
        {MsgButtons::YesNo, MsgIcon::Warning, MsgIcon::Warning},
    };
    CScriptedHost host;
    for (const Case& c : cases)
    {
        // The host hands back the scripted answer as it is, even IDNO for a box with only an OK
        // button, so one answer serves every case.
        host.Answer(IDNO);
        EXPECT_EQ(QkMessageBox(nullptr, "text", c.buttons, c.asked), IDNO);
        // The host keeps adding to its list of requests, so the last entry belongs to the box just
        // asked.
        const MessageBoxRequest& r = host.AskedSoFar().back().box;
        EXPECT_EQ(r.icon, c.shown);
        EXPECT_EQ(r.buttons, c.buttons);
        EXPECT_EQ(r.strCaption, QCoreApplication::applicationName());
        EXPECT_EQ(r.strText, "text");
    }
}

// Flattens the menu into text lines and compares them in order, so a moved, missing or renamed
// entry shows up as a differing line. The numbers are the command ids written out, which also
// catches an id that changes value.
TEST(Menu, MainMenuHasEveryItemWithItsIdAndText)
{
    QWidget parent;
    CCommandMenu menu;
    std::vector<int> chosen;
    QMenuBar* bar = menu.Load(IDR_MAINFRAME, &parent, [&](int id) { chosen.push_back(id); });

    // The whole menu as "popup/item=id" lines; "-" is a separator.
    QStringList dump;
    // A std::function rather than a plain lambda, because the walk calls itself for submenus.
    // "&File" leads to "&Export To", whose first entry becomes "&File/&Export To/&Html
    // file...=32807".
    std::function<void(QMenu*, const QString&)> walk = [&](QMenu* m, const QString& path)
    {
        for (QAction* a : m->actions())
        {
            if (a->isSeparator())
                dump << path + "/-";
            else if (a->menu())
                walk(a->menu(), path + "/" + a->text());
            else
            {
                // A shortcut shows after a tab, as the menu template writes it.
                QString text = a->text();
                // PortableText gives "Ctrl+S" on every platform and in every language, so the
                // expected lines can be fixed strings.
                if (!a->shortcut().isEmpty())
                    text += "\t" + a->shortcut().toString(QKeySequence::PortableText);
                dump << QStringLiteral("%1/%2=%3").arg(path, text).arg(a->data().toInt());
            }
        }
    };
    for (QAction* a : bar->actions())
        walk(a->menu(), a->text());

    const QStringList expected = {
        "&File/&Save\tCtrl+S=57603",
        "&File/&Revert...=32816",
        "&File/&Print Selected Items...\tCtrl+P=32803",
        "&File/&Export To/&Html file...=32807",
        "&File/&Export To/&Text file...=32806",
        "&File/&Export To/Selected items as Ht&ml...=32830",
        "&File/&Export To/Selected items as Te&xt...=32831",
        "&File/-",
        "&File/E&xit\tCtrl+Q=57665",
        "&Edit/&Add\tCtrl+N=32777",
        "&Edit/&Edit\tCtrl+E=32778",
        "&Edit/&Delete\tDel=32779",
        "&Edit/D&uplicate\tCtrl+D=32780",
        "&Edit/-",
        "&Edit/&Mark Done\tCtrl+M=32824",
        "&Edit/U&ndo Done\tCtrl+Z=32825",
        "&Edit/-",
        "&Edit/Cop&y Password\tCtrl+C=32822",
        "&Edit/Copy First &Value\tCtrl+B=32823",
        "&Edit/Select A&ll\tCtrl+A=32821",
        "&Edit/-",
        "&Edit/Edit &Category=32796",
        "&Tools/&Find...\tCtrl+F=32772",
        "&Tools/&Text Me...=32815",
        "&Tools/&Check coming Next Due...=32818",
        "&Options/&Text Me Option...=32811",
        "&Options/&Security Option...=32812",
        "&Options/&Password...=32820",
        "&Options/-",
        "&Options/&Other Options...=32797",
        "&Window/Move to &Center=32784",
        "&Window/Move to &Right-Top=32791",
        "&Window/Move to Right-&Bottom=32790",
        "&Window/Move to Left-&Top=32792",
        "&Window/Move to &Left-Bottom=32793",
        "&Window/-",
        "&Window/Create &Shortcut...=32819",
        "&Help/&Contents\tF1=57667",
        "&Help/Online &Help...=32782",
        "&Help/&About...=32783",
    };
    EXPECT_EQ(dump, expected);

    // Triggering the action directly stands in for a user's choice; the callback must receive its
    // id exactly once.
    menu.FindItem(ID_EDIT_DUPLICATE)->trigger();
    EXPECT_EQ(chosen, std::vector<int>{ID_EDIT_DUPLICATE});
    // Text and state are addressed by command id, so an entry can still be found after its text
    // has changed.
    menu.SetItemText(ID_EDIT_DELETE, "Un&delete");
    EXPECT_EQ(menu.GetItemText(ID_EDIT_DELETE), "Un&delete");
    menu.EnableItem(ID_FILE_SAVE, false);
    EXPECT_FALSE(menu.IsItemEnabled(ID_FILE_SAVE));
}

// Alt and a letter reaches every entry of a menu, and no two entries of one menu (or of the bar)
// share their letter.
TEST(Menu, EachEntryOfAMenuHasALetterOfItsOwn)
{
    QWidget parent;
    CCommandMenu menu;
    QMenuBar* bar = menu.Load(IDR_MAINFRAME, &parent, [](int) {});
    // Checks one menu level at a time. The list of seen letters starts empty on each call, so the
    // same letter may appear again in another menu. A failed ASSERT leaves only this lambda, and
    // the other menus are still checked.
    const auto letters = [](const QList<QAction*>& actions, const QString& where)
    {
        QStringList seen;
        for (const QAction* a : actions)
        {
            if (a->isSeparator())
                continue;
            // Drops whatever follows a tab, so an ampersand in a shortcut text could not be taken
            // for the mark.
            const QString text = a->text().section(u'\t', 0, 0);
            const qsizetype n = text.indexOf(u'&');
            ASSERT_TRUE(n >= 0 && n + 1 < text.size())
                << where.toStdString() << ": " << text.toStdString();
            // "E&xit" has its mark at 1 and gives "x". Lower case makes "&Text" and "Ou&t" clash,
            // as they do on the keyboard.
            const QString letter = text.mid(n + 1, 1).toLower();
            EXPECT_FALSE(seen.contains(letter))
                << where.toStdString() << ": " << text.toStdString();
            seen << letter;
        }
    };
    letters(bar->actions(), QStringLiteral("the bar"));
    // Checks a menu's own entries first, then goes down into each submenu.
    std::function<void(QMenu*)> walk = [&](QMenu* m)
    {
        letters(m->actions(), m->title());
        for (QAction* a : m->actions())
            if (a->menu())
                walk(a->menu());
    };
    for (QAction* a : bar->actions())
        walk(a->menu());
}

// Loads each picture by id and checks its size, then compares the list images pair by pair, so a
// strip cut at the wrong places or holding a repeated picture fails.
TEST(Bitmaps, PicturesAndListImagesHaveTheirSizes)
{
    for (int id : {IDB_ADD, IDB_EDIT, IDB_EDIT_CATEGORY, IDB_DELETE, IDB_SAVE, IDB_TEXT_ME,
                   IDB_PRINT, IDB_FIND, IDB_CHECKED})
        EXPECT_EQ(LoadBitmapResource(id).size(), QSize(12, 12)) << id;
    // The strip is cut into pictures 12 pixels wide, and ten of them are expected, each 16 high.
    const std::vector<QPixmap> images = LoadImageStrip(IDB_LIST_IMAGES, 12);
    ASSERT_EQ(images.size(), 10u);
    for (const QPixmap& pm : images)
        EXPECT_EQ(pm.size(), QSize(12, 16));
    // Each picture differs from the others.
    for (size_t i = 0; i < images.size(); ++i)
        for (size_t j = i + 1; j < images.size(); ++j)
            EXPECT_NE(images[i].toImage(), images[j].toImage()) << i << " " << j;
}

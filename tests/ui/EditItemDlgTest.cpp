#include "MainWindowFixture.h"
#include "ScriptedHost.h"

#include "res/Resource.h"
#include "ui/EditItemDlg.h"
#include "ui/RepeatRuleBox.h"
#include "ui/SecretLabel.h"

#include "store/Dates.h"
#include "store/RepeatRule.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <map>

#include <gtest/gtest.h>

namespace
{

std::vector<QString> Categories(std::initializer_list<const char*> names)
{
    std::vector<QString> v;
    for (const char* n : names)
        v.push_back(QString::fromUtf8(n));
    return v;
}

// The entries are in the order shown, so a comparison also checks their order and catches
// duplicates.
QStringList Entries(QComboBox* cb)
{
    QStringList l;
    for (int i = 0; i < cb->count(); ++i)
        l << cb->itemText(i);
    return l;
}

// Makes an item created 30 days before kNow and due one hour after it, with values "v1", "v2" and
// so on under the label "Other". The next due mark is not set, so the date picker of such an item
// starts disabled although a due time is stored.
ItemRecord ItemWithFields(const QString& category, int nFields)
{
    ItemRecord item;
    item.m_strCategory = category;
    item.m_strSummary = QStringLiteral("bank");
    item.m_tCreated = kNow - 86400 * 30;
    item.m_tNextDue = kNow + 3600;
    for (int j = 0; j < nFields; ++j)
        item.m_fields.push_back({QStringLiteral("Other"), QStringLiteral("v%1").arg(j + 1)});
    return item;
}

// The fixed clock makes "today" the same in each run, and the host answers modal calls. As
// members, both are in place before a test body makes its dialog.
class EditItemDlgTest : public ::testing::Test
{
protected:
    CScopedClock m_clock{kNow};
    CScriptedHost m_host;
};

const int kValueIds[] = {IDC_VALUE1, IDC_VALUE2, IDC_VALUE3, IDC_VALUE4, IDC_VALUE5};

// The button a value box shows for that action, or null when the box shows none.
QToolButton* ButtonOf(QLineEdit* pEdit, QAction* pAction)
{
    for (QToolButton* pButton : pEdit->findChildren<QToolButton*>())
        if (pButton->defaultAction() == pAction && pButton->isVisible() && pButton->isEnabled())
            return pButton;
    return nullptr;
}

// Which value boxes offer the rules: "L" for a box with the list button, "-" for one without.
QString RuleBoxes(const CEditItemDlg& e)
{
    QString s;
    for (int j = 0; j < CEditItemDlg::kFieldCount; ++j)
        s += ButtonOf(e.Item<QLineEdit>(kValueIds[j]), e.m_pRuleBoxes[j]->GetListAction()) ? u'L'
                                                                                           : u'-';
    return s;
}

// A key as the user presses it: to the open list's window when there is one, else to the
// dialog's window, which takes the focus back from a list that closed (the window manager's
// part, which the offscreen platform leaves out).
void Press(CDialog& d, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget* pPopup = QApplication::activePopupWidget();
    if (!pPopup && !d.isActiveWindow())
    {
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    }
    QTest::keyClick(pPopup ? pPopup->windowHandle() : d.windowHandle(), key, mods);
}

// Opens the dialog as the active window, so that keys reach its focus.
void Activate(CDialog& d)
{
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
}

} // namespace

TEST_F(EditItemDlgTest, NewItemStartsWithFirstCategoryStockLabelsAndToday)
{
    // SetFromItem is not called in this test, which is what makes the editor start a new item.
    const auto cats = Categories({"Username & Password", "Reminder"});
    CEditItemDlg dlg(cats);
    m_host.Dialog(
        [](CDialog& d)
        {
            // The cast is valid because the host passes the dialog whose DoModal is running, and
            // that is the CEditItemDlg above. The later tests rely on the same.
            auto& e = static_cast<CEditItemDlg&>(d);
            EXPECT_EQ(e.m_cbCategory->currentText(), "Username & Password");
            EXPECT_EQ(Entries(e.m_cbCategory), QStringList({"Username & Password", "Reminder"}));
            // Each row preselects its own stock label, but all five boxes offer the same number of
            // choices, nine.
            const char* labels[] = {"URL", "Username", "Password", "Repeat", "Name"};
            for (int j = 0; j < 5; ++j)
            {
                EXPECT_EQ(e.m_cbLabels[j]->currentText(), labels[j]);
                EXPECT_EQ(e.m_cbLabels[j]->count(), 9);
            }
            EXPECT_FALSE(e.Item<QCheckBox>(IDC_HAS_NEXT_DUE)->isChecked());
            // Without a next due date the picker is disabled, yet it already shows today, so
            // switching it on gives a usable date.
            EXPECT_FALSE(e.m_dtNextDue->isEnabled());
            EXPECT_EQ(e.m_dtNextDue->date(), QDate(2026, 3, 14));
            EXPECT_EQ(e.m_dtCreated->date(), QDate(2026, 3, 14));
            // If the test window is not active, the application has no focus widget at all; the
            // second half accepts that case.
            EXPECT_TRUE(e.m_cbCategory->hasFocus() || QApplication::focusWidget() == nullptr);
            e.Item<QLineEdit>(IDC_SUMMARY)->setText("gym");
            e.Item<QLineEdit>(IDC_VALUE3)->setText("secret");
            Click(e, IDOK);
        });
    ASSERT_EQ(dlg.DoModal(), IDOK);

    ItemRecord item;
    item.m_bDeleted = 1; // the editor leaves the marks alone
    dlg.CopyToItem(item);
    EXPECT_EQ(item.m_strCategory, "Username & Password");
    EXPECT_EQ(item.m_strSummary, "gym");
    EXPECT_EQ(item.m_tCreated, kNow);
    // The due time is written even though the mark below is 0, and it equals kNow to the second,
    // although only the date was looked at above.
    EXPECT_EQ(item.m_tNextDue, kNow);
    EXPECT_EQ(item.m_bHasNextDue, 0);
    EXPECT_EQ(item.m_bDeleted, 1);
    // All five rows are written, not just the one with a value: row 3 carries "secret" and row 5
    // is "Name" with an empty text.
    ASSERT_EQ(item.m_fields.size(), 5u);
    EXPECT_EQ(item.m_fields[2], (LabeledField{"Password", "secret"}));
    EXPECT_EQ(item.m_fields[4], (LabeledField{"Name", ""}));
}

TEST_F(EditItemDlgTest, NewItemWithoutCategoriesHasAnEmptyCategory)
{
    const std::vector<QString> none;
    CEditItemDlg dlg(none);
    m_host.Dialog(
        [](CDialog& d)
        {
            // Index -1 is how a combo box says that nothing is selected.
            EXPECT_EQ(static_cast<CEditItemDlg&>(d).m_cbCategory->currentIndex(), -1);
            Click(d, IDOK);
        });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    ItemRecord item;
    // The old category is set so that the check can tell an empty category that was written from
    // one that was left alone.
    item.m_strCategory = "was";
    dlg.CopyToItem(item);
    EXPECT_EQ(item.m_strCategory, "");
}

TEST_F(EditItemDlgTest, CategoryAndLabelsAreMatchedWithoutRegardToCase)
{
    struct Case
    {
        const char* itemCategory;
        QStringList entries;
        const char* selected;
    };
    // "reminder" finds the entry "Reminder", adds nothing and takes the spelling of the list.
    // "Gone" matches no entry, so it is added at the end and selected, and the item keeps it.
    const Case cases[] = {
        {"reminder", {"Credit Card", "Reminder"}, "Reminder"},
        {"Gone", {"Credit Card", "Reminder", "Gone"}, "Gone"},
    };
    const auto cats = Categories({"Credit Card", "Reminder"});
    for (const Case& c : cases)
    {
        ItemRecord item = ItemWithFields(c.itemCategory, 0);
        // Only two fields are stored, so rows 3 to 5 have to be filled by the editor.
        item.m_fields = {{"password", "p"}, {"Pin", "1234"}};
        CEditItemDlg dlg(cats);
        dlg.SetFromItem(item);
        m_host.Dialog(
            [&](CDialog& d)
            {
                auto& e = static_cast<CEditItemDlg&>(d);
                EXPECT_EQ(Entries(e.m_cbCategory), c.entries);
                EXPECT_EQ(e.m_cbCategory->currentText(), c.selected);
                EXPECT_EQ(e.m_cbLabels[0]->currentText(), "Password");
                EXPECT_EQ(e.m_cbLabels[0]->count(), 9);
                // A label that is none of the choices is a tenth entry of its own list only.
                EXPECT_EQ(e.m_cbLabels[1]->count(), 10);
                EXPECT_EQ(e.m_cbLabels[1]->currentText(), "Pin");
                EXPECT_EQ(e.m_cbLabels[2]->count(), 9);
                // A row without a stored field falls back to the stock label of its own position.
                // Row 3 is therefore "Password" although row 1 already is.
                EXPECT_EQ(e.m_cbLabels[2]->currentText(), "Password");
                Click(d, IDOK);
            });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        dlg.CopyToItem(item);
        EXPECT_EQ(item.m_strCategory, c.selected);
        // The two stored fields have become five, with "password" now spelled as in the list and
        // "Pin" kept as it was.
        ASSERT_EQ(item.m_fields.size(), 5u);
        EXPECT_EQ(item.m_fields[0], (LabeledField{"Password", "p"}));
        EXPECT_EQ(item.m_fields[1], (LabeledField{"Pin", "1234"}));
        EXPECT_EQ(item.m_fields[2], (LabeledField{"Password", ""}));
        EXPECT_EQ(item.m_fields[3], (LabeledField{"Repeat", ""}));
        EXPECT_EQ(item.m_fields[4], (LabeledField{"Name", ""}));
    }
}

TEST_F(EditItemDlgTest, SevenFieldsShowTheFirstFiveAndKeepOnlyThem)
{
    const auto cats = Categories({"Other"});
    // The fields are "v1" to "v7", two more than the editor has rows.
    ItemRecord item = ItemWithFields("Other", 7);
    CEditItemDlg dlg(cats);
    dlg.SetFromItem(item);
    m_host.Dialog(
        [](CDialog& d)
        {
            EXPECT_EQ(d.Item<QLineEdit>(IDC_VALUE5)->text(), "v5");
            Click(d, IDOK);
        });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    dlg.CopyToItem(item);
    // CopyToItem replaces the whole field list instead of updating its first five entries, so "v6"
    // and "v7" are gone after OK.
    ASSERT_EQ(item.m_fields.size(), 5u);
    EXPECT_EQ(item.m_fields[4].m_strValue, "v5");
}

TEST_F(EditItemDlgTest, CheckBoxSwitchesThePickerAndADisabledPickerStillWritesItsDate)
{
    const auto cats = Categories({"Other"});
    ItemRecord item = ItemWithFields("Other", 0);
    CEditItemDlg dlg(cats);
    dlg.SetFromItem(item);
    m_host.Dialog(
        [](CDialog& d)
        {
            auto& e = static_cast<CEditItemDlg&>(d);
            EXPECT_FALSE(e.m_dtNextDue->isEnabled());
            // The box is clicked twice, on to make the picker usable and off again before OK. The
            // date set in between must survive that.
            Click(e, IDC_HAS_NEXT_DUE);
            EXPECT_TRUE(e.m_dtNextDue->isEnabled());
            // Another day: the picker keeps the time of day it was given.
            e.m_dtNextDue->setDate(QDate(2026, 7, 1));
            e.m_dtCreated->setDate(QDate(2025, 1, 2));
            Click(e, IDC_HAS_NEXT_DUE);
            EXPECT_FALSE(e.m_dtNextDue->isEnabled());
            Click(e, IDOK);
        });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    dlg.CopyToItem(item);
    EXPECT_EQ(item.m_bHasNextDue, 0);
    // kNow + 1 h is 10:26:53 local; July is summer time, January is not.
    EXPECT_EQ(item.m_tNextDue, FromLocal({2026, 7, 1, 10, 26, 53}));
    EXPECT_EQ(FormatDate(item.m_tNextDue, "%Y-%m-%d %H:%M:%S"), "2026-07-01 10:26:53");
    // The creation time was 30 days before kNow, also 09:26:53 local, and only its day changed.
    EXPECT_EQ(FormatDate(item.m_tCreated, "%Y-%m-%d %H:%M:%S"), "2025-01-02 09:26:53");
}

TEST_F(EditItemDlgTest, UntouchedPickersGiveBackTheExactTimes)
{
    // 2026-10-25 02:30 local happens twice in Berlin; either instant must come back unchanged.
    const auto cats = Categories({"Other"});
    // The two values are 3600 seconds apart but read the same on a local clock, 00:30 and 01:30
    // UTC. Building the time again from the displayed date and time could give back only one of
    // them.
    for (Timestamp t : {Timestamp(1792888200), Timestamp(1792891800)})
    {
        // Five fields with a known label are already in the form the editor writes, so the whole
        // record can be compared below.
        ItemRecord item = ItemWithFields("Other", 5);
        item.m_tNextDue = t;
        item.m_tCreated = t;
        item.m_bHasNextDue = 1;
        const ItemRecord before = item;
        CEditItemDlg dlg(cats);
        dlg.SetFromItem(item);
        m_host.Dialog([](CDialog& d) { Click(d, IDOK); });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        dlg.CopyToItem(item);
        EXPECT_EQ(item, before);
    }
}

// Enter, Shift+Enter and the keypad's Enter start a new line in the description, stored with
// CR LF like every line break of a description; Ctrl+Enter presses OK.
TEST_F(EditItemDlgTest, EnterInTheDescriptionIsANewLineAndCtrlEnterPressesOk)
{
    const auto cats = Categories({"Other"});
    // Both the main Enter key and the keypad's key code must press OK when Ctrl is held.
    for (Qt::Key okKey : {Qt::Key_Return, Qt::Key_Enter})
    {
        CEditItemDlg dlg(cats);
        m_host.Dialog(
            [okKey](CDialog& d)
            {
                auto* desc = d.Item<QPlainTextEdit>(IDC_DESCRIPTION);
                desc->setFocus();
                QTest::keyClicks(desc, "one");
                QTest::keyClick(desc, Qt::Key_Return);
                QTest::keyClicks(desc, "two");
                QTest::keyClick(desc, Qt::Key_Return, Qt::ShiftModifier);
                QTest::keyClicks(desc, "three");
                QTest::keyClick(desc, Qt::Key_Enter, Qt::KeypadModifier);
                QTest::keyClicks(desc, "four");
                // None of the three Enter keys so far may have ended the dialog; a default button
                // would otherwise have taken them.
                EXPECT_FALSE(d.HasEnded());
                QTest::keyClick(desc, okKey, Qt::ControlModifier);
            });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_strDescription, "one\r\ntwo\r\nthree\r\nfour");
    }

    CEditItemDlg cancelled(cats);
    m_host.Dialog(
        [](CDialog& d)
        {
            // Escape goes to the dialog itself and cancels, so the typed summary never reaches the
            // member, which is still empty.
            d.Item<QLineEdit>(IDC_SUMMARY)->setText("typed");
            QTest::keyClick(&d, Qt::Key_Escape);
        });
    ASSERT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(cancelled.m_strSummary, "");
}

// What the dialog gives back is what it was given unless the user changed it: multi-line
// descriptions keep their CR LF breaks, and long texts are not cut.
TEST_F(EditItemDlgTest, TextsComeBackWholeAndLineBreaksStayCrLf)
{
    const auto cats = Categories({"Other"});
    // A QLineEdit cuts its text at 32767 characters unless told otherwise, so 40000 characters
    // show that the limit was raised.
    const QString longText(40000, u'x');
    CEditItemDlg untouched(cats);
    untouched.m_strSummary = longText;
    // One more character makes this text differ from the summary, so mixed up controls or a lost
    // last character would show.
    untouched.m_strValues[0] = longText + QStringLiteral("y");
    // The breaks are mixed on purpose. The text box knows only one kind of break, so this text can
    // come back only if the stored one is kept while nothing is edited.
    untouched.m_strDescription = QStringLiteral("one\r\ntwo\nthree");
    // Enter in a single-line box presses the default button, which ends this dialog with OK.
    m_host.Dialog([](CDialog& d)
                  { QTest::keyClick(d.Item<QLineEdit>(IDC_SUMMARY), Qt::Key_Return); });
    ASSERT_EQ(untouched.DoModal(), IDOK);
    EXPECT_EQ(untouched.m_strSummary, longText);
    EXPECT_EQ(untouched.m_strValues[0], longText + QStringLiteral("y"));
    EXPECT_EQ(untouched.m_strDescription, QStringLiteral("one\r\ntwo\nthree"));

    CEditItemDlg typed(cats);
    m_host.Dialog(
        [](CDialog& d)
        {
            auto* desc = d.Item<QPlainTextEdit>(IDC_DESCRIPTION);
            desc->setFocus();
            QTest::keyClicks(desc, "first");
            QTest::keyClick(desc, Qt::Key_Return);
            QTest::keyClicks(desc, "second");
            QTest::keyClick(desc, Qt::Key_Return, Qt::ControlModifier);
        });
    ASSERT_EQ(typed.DoModal(), IDOK);
    // Text that was really typed has no stored form to keep, so its break comes back as CR LF.
    EXPECT_EQ(typed.m_strDescription, QStringLiteral("first\r\nsecond"));
}

// The description box shows no-break spaces and separators like any other text; what comes
// back is the stored text when untouched, and keeps them when edited. Only paragraph breaks
// are the box's own: however they were stored, an edited text breaks its lines with CR LF.
TEST_F(EditItemDlgTest, DescriptionKeepsNoBreakSpacesAndSeparators)
{
    const auto cats = Categories({"Other"});
    // QPlainTextEdit::toPlainText turns a no-break space into a space and both separators into
    // line feeds, so a description read with it alone would lose them.
    const QString nbsp(QChar(0x00A0));
    const QString lineSep(QChar(0x2028));
    const QString paraSep(QChar(0x2029));
    struct Case
    {
        const char* what;
        QString stored;
        const char* typed; // appended at the end; nothing typed leaves the box untouched
        // The second case keeps its line separator because that is a break inside a paragraph. The
        // third has five paragraphs split in four ways, by CR LF, LF, CR and the paragraph
        // separator, and after the edit all four breaks are CR LF.
        QString expected;
    } const cases[] = {
        {"untouched", "a" + nbsp + "b" + lineSep + "c" + paraSep + "d\ne\rf\r\ng", "",
         "a" + nbsp + "b" + lineSep + "c" + paraSep + "d\ne\rf\r\ng"},
        {"edited: no-break space and line separator stay", "1" + nbsp + "000" + lineSep + "x", "!",
         "1" + nbsp + "000" + lineSep + "x!"},
        {"edited: every paragraph break is CR LF", "a\r\nb\nc\rd" + paraSep + "e", "!",
         "a\r\nb\r\nc\r\nd\r\ne!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CEditItemDlg dlg(cats);
        dlg.m_strDescription = c.stored;
        m_host.Dialog(
            [&c](CDialog& d)
            {
                auto* desc = d.Item<QPlainTextEdit>(IDC_DESCRIPTION);
                desc->setFocus();
                // The cursor of a freshly filled box is at the start, so without this the "!"
                // would be put before the text.
                desc->moveCursor(QTextCursor::End);
                // An empty string sends no key, which is what leaves the box unmodified in the
                // first case.
                QTest::keyClicks(desc, c.typed);
                QTest::keyClick(desc, Qt::Key_Return, Qt::ControlModifier);
            });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_strDescription, c.expected);
    }

    // A no-break space typed or pasted into a new description comes back as one.
    CEditItemDlg typed(cats);
    m_host.Dialog(
        [&nbsp](CDialog& d)
        {
            auto* desc = d.Item<QPlainTextEdit>(IDC_DESCRIPTION);
            desc->setFocus();
            // The first no-break space arrives as a key press and the second through
            // insertPlainText, since the two reach the document in different ways.
            QTest::keyClicks(desc, "10" + nbsp + "km");
            desc->insertPlainText(nbsp + "pasted");
            QTest::keyClick(desc, Qt::Key_Return, Qt::ControlModifier);
        });
    ASSERT_EQ(typed.DoModal(), IDOK);
    EXPECT_EQ(typed.m_strDescription, "10" + nbsp + "km" + nbsp + "pasted");
}

// Of a list of thousands of names the category box offers the first thousand, and the item's
// own name when it is not among them: still chosen, and kept.
TEST_F(EditItemDlgTest, TheCategoryBoxOffersAThousandNamesAndTheItemsOwn)
{
    std::vector<QString> cats;
    for (int k = 0; k < 1500; ++k)
        cats.push_back(QStringLiteral("c%1").arg(k));
    // "c1400" is in the list, but behind the first thousand names, so it is not offered unless the
    // item brings it along.
    ItemRecord item = ItemWithFields(QStringLiteral("c1400"), 0);
    CEditItemDlg dlg(cats);
    dlg.SetFromItem(item);
    m_host.Dialog(
        [](CDialog& d)
        {
            auto& e = static_cast<CEditItemDlg&>(d);
            // These are "c0" to "c999" at the indexes 0 to 999, and the item's own name as the
            // last entry.
            ASSERT_EQ(e.m_cbCategory->count(), 1001);
            EXPECT_EQ(e.m_cbCategory->itemText(999), "c999");
            EXPECT_EQ(e.m_cbCategory->currentText(), "c1400");
            Click(d, IDOK);
        });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    dlg.CopyToItem(item);
    EXPECT_EQ(item.m_strCategory, "c1400");
}

TEST(SecretLabel, TellsSecretsApartByWholeWordsInAnyCase)
{
    // "Spinner" and "Pinboard" contain the letters of "PIN" but not the word, and "Bus pass" shows
    // that "pass" alone does not count. An empty label is no secret.
    const struct
    {
        const char* label;
        bool bSecret;
    } cases[] = {
        {"Password", true},
        {"password", true},
        {"PIN", true},
        {"Card PIN", true},
        {"Security Code", true},
        {"CVV", true},
        {"Wi-Fi Password", true},
        {"Username", false},
        {"URL", false},
        {"Spinner", false},
        {"Pinboard", false},
        {"Bus pass", false},
        {"Number", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSecretLabel(QString::fromUtf8(c.label)), c.bSecret) << c.label;
}

// A value whose label names a secret is masked; the mask follows the label as it is chosen,
// and "Sho&w secrets" (Alt+W, a letter no other control of the dialog uses) shows them all.
TEST_F(EditItemDlgTest, SecretValuesAreMaskedUntilShown)
{
    const auto cats = Categories({"Other"});
    ItemRecord item = ItemWithFields("Other", 0);
    item.m_fields = {{"Username", "joe"},
                     {"Password", "pw"},
                     {"Card PIN", "1234"},
                     {"URL", "a.example"},
                     {"Number", "42"}};
    CEditItemDlg dlg(cats);
    dlg.SetFromItem(item);
    m_host.Dialog(
        [](CDialog& d)
        {
            auto& e = static_cast<CEditItemDlg&>(d);
            const int valueIds[] = {IDC_VALUE1, IDC_VALUE2, IDC_VALUE3, IDC_VALUE4, IDC_VALUE5};
            // Gives one character for each row from top to bottom, a star for a masked value and a
            // dash for a readable one. "-**--" means that only rows 2 and 3, "Password" and "Card
            // PIN", are masked.
            const auto masked = [&]
            {
                QString s;
                for (int nId : valueIds)
                    s += e.Item<QLineEdit>(nId)->echoMode() == QLineEdit::Password ? u'*' : u'-';
                return s;
            };
            EXPECT_EQ(masked(), "-**--");

            // On a box that is not editable, setCurrentText only selects an entry that exists, so
            // both names have to be among the choices. Row 1 becomes masked and row 2 readable at
            // once.
            e.m_cbLabels[0]->setCurrentText("Security Code");
            e.m_cbLabels[1]->setCurrentText("Other");
            EXPECT_EQ(masked(), "*-*--");

            // The check box's letter is the only mnemonic of the dialog.
            QStringList mnemonics;
            // Collects the letter after the first ampersand of each button and label. Comparing
            // the whole list makes any added mnemonic fail here, not only a second "w".
            for (QWidget* w : e.findChildren<QWidget*>())
            {
                const QString text = qobject_cast<QAbstractButton*>(w)
                                         ? static_cast<QAbstractButton*>(w)->text()
                                     : qobject_cast<QLabel*>(w) ? static_cast<QLabel*>(w)->text()
                                                                : QString();
                const qsizetype n = text.indexOf(u'&');
                if (n >= 0 && n + 1 < text.size())
                    mnemonics << text.mid(n + 1, 1).toLower();
            }
            EXPECT_EQ(mnemonics, QStringList({"w"}));

            // Qt delivers shortcuts only in the active window, so the Alt key would do nothing
            // before the window system has activated the dialog.
            e.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&e));
            // A mnemonic clicks its check box a moment later, as the box shows being pressed.
            auto* show = e.Item<QCheckBox>(IDC_SHOW_PASSWORD);
            // The key goes to the category box to prove that the mnemonic works from another
            // control.
            QTest::keyClick(e.m_cbCategory, Qt::Key_W, Qt::AltModifier);
            EXPECT_TRUE(QTest::qWaitFor([&] { return show->isChecked(); }));
            EXPECT_EQ(masked(), "-----");
            // While secrets are shown, choosing a secret label must not mask its row. Row 5 gets
            // its star only after the box is switched off, which gives "*-*-*".
            e.m_cbLabels[4]->setCurrentText("Password");
            EXPECT_EQ(masked(), "-----");
            QTest::keyClick(e.m_cbCategory, Qt::Key_W, Qt::AltModifier);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !show->isChecked(); }));
            EXPECT_EQ(masked(), "*-*-*");
            Click(e, IDOK);
        });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    dlg.CopyToItem(item);
    // Masking and new labels change nothing in the values: each stays in its row, as with "joe",
    // now under "Security Code".
    EXPECT_EQ(item.m_fields[0], (LabeledField{"Security Code", "joe"}));
    EXPECT_EQ(item.m_fields[1], (LabeledField{"Other", "pw"}));
    EXPECT_EQ(item.m_fields[4], (LabeledField{"Password", "42"}));
}

// The editor grows from its template size, which is also its smallest: the boxes of the left
// column widen by half the extra width, the description takes the rest and all the extra
// height, and the buttons keep to the bottom right corner.
TEST_F(EditItemDlgTest, GrowsWithTheDescriptionTakingTheRoom)
{
    const auto cats = Categories({"Other"});
    CEditItemDlg dlg(cats);
    m_host.Dialog(
        [](CDialog& d)
        {
            const QSize t = d.size();
            EXPECT_EQ(d.minimumSize(), t);
            const int ids[] = {IDC_ITEM_CATEGORY, IDC_SUMMARY, IDC_VALUE1,      IDC_VALUE5,
                               IDC_DESCRIPTION,   IDOK,        IDCANCEL,        IDC_SHOW_PASSWORD,
                               IDC_LABEL1,        IDC_CREATED, IDC_HAS_NEXT_DUE};
            // Remembers where the template put each control, so that the positions below can be
            // written as differences from it.
            std::map<int, QRect> at;
            for (int nId : ids)
                at[nId] = d.GetDlgItem(nId)->geometry();
            // The window system may apply a new size later, so this waits for it. expandedTo gives
            // the size really reached when less than the minimum was asked for.
            const auto resized = [&d](QSize size)
            {
                d.resize(size);
                return QTest::qWaitFor([&]
                                       { return d.size() == size.expandedTo(d.minimumSize()); });
            };

            // An odd extra width shows the rounding: half of 201 is taken as 100 for the left
            // column.
            ASSERT_TRUE(resized(t + QSize(201, 120)));
            EXPECT_EQ(d.GetDlgItem(IDC_ITEM_CATEGORY)->geometry(),
                      at[IDC_ITEM_CATEGORY].adjusted(0, 0, 100, 0));
            EXPECT_EQ(d.GetDlgItem(IDC_SUMMARY)->geometry(),
                      at[IDC_SUMMARY].adjusted(0, 0, 100, 0));
            EXPECT_EQ(d.GetDlgItem(IDC_VALUE1)->geometry(), at[IDC_VALUE1].adjusted(0, 0, 100, 0));
            EXPECT_EQ(d.GetDlgItem(IDC_VALUE5)->geometry(), at[IDC_VALUE5].adjusted(0, 0, 100, 0));
            // The left edge moves by 100 and the right edge by 201, so the description gains 101
            // pixels in width and the full 120 in height.
            EXPECT_EQ(d.GetDlgItem(IDC_DESCRIPTION)->geometry(),
                      at[IDC_DESCRIPTION].adjusted(100, 0, 201, 120));
            EXPECT_EQ(d.GetDlgItem(IDOK)->geometry(), at[IDOK].translated(201, 120));
            EXPECT_EQ(d.GetDlgItem(IDCANCEL)->geometry(), at[IDCANCEL].translated(201, 120));
            // The check box belongs to the left column, so it moves down with the bottom edge but
            // not to the right.
            EXPECT_EQ(d.GetDlgItem(IDC_SHOW_PASSWORD)->geometry(),
                      at[IDC_SHOW_PASSWORD].translated(0, 120));
            for (int nId : {IDC_LABEL1, IDC_CREATED, IDC_HAS_NEXT_DUE})
                EXPECT_EQ(d.GetDlgItem(nId)->geometry(), at[nId]) << nId;

            // Back to, and below, the template size: every control where the template put it.
            ASSERT_TRUE(resized(t - QSize(50, 50)));
            // Asking for 50 pixels less in each direction stops at the minimum. The controls must
            // then be back exactly, without a rounding error left over from growing.
            EXPECT_EQ(d.size(), t);
            for (int nId : ids)
                EXPECT_EQ(d.GetDlgItem(nId)->geometry(), at[nId]) << nId;
            Click(d, IDOK);
        });
    ASSERT_EQ(dlg.DoModal(), IDOK);
}

// Alt+Down and F4 open a date picker's calendar, where the arrow keys and Enter pick a day and
// Escape leaves the date as it was; other modifiers open nothing.
TEST_F(EditItemDlgTest, AltDownAndF4OpenTheCalendar)
{
    const auto cats = Categories({"Other"});
    CEditItemDlg dlg(cats);
    m_host.Dialog(
        [](CDialog& d)
        {
            auto& e = static_cast<CEditItemDlg&>(d);
            QDateTimeEdit* picker = e.m_dtCreated;
            // The calendar sits in a popup window of its own, and the visibility of that window
            // tells whether it is open.
            QWidget* popup = picker->calendarWidget()->window();
            picker->setFocus();
            ASSERT_EQ(picker->date(), QDate(2026, 3, 14));

            // Tries plain Down with Shift+F4, then Ctrl+Down with Ctrl+F4. Plain F4 is left out
            // because it does open the calendar.
            for (Qt::KeyboardModifier mod : {Qt::NoModifier, Qt::ControlModifier})
            {
                QTest::keyClick(picker, Qt::Key_Down, mod);
                QTest::keyClick(picker, Qt::Key_F4,
                                mod == Qt::NoModifier ? Qt::ShiftModifier : mod);
            }
            EXPECT_FALSE(popup->isVisible());
            // Plain Down steps the date inside the picker, so the date is set anew to have a known
            // start.
            picker->setDate(QDate(2026, 2, 14));

            QTest::keyClick(picker, Qt::Key_Down, Qt::AltModifier);
            ASSERT_TRUE(popup->isVisible());
            EXPECT_EQ(QApplication::activePopupWidget(), popup);
            QTest::keyClick(picker->calendarWidget(), Qt::Key_Escape);
            EXPECT_FALSE(popup->isVisible());
            EXPECT_EQ(picker->date(), QDate(2026, 2, 14));

            picker->setFocus();
            QTest::keyClick(picker, Qt::Key_F4);
            ASSERT_TRUE(popup->isVisible());
            // The keys go to whatever has the focus, as a real keyboard's would, so opening with
            // F4 must have moved the focus into the calendar. Right goes from the 14th to the 15th
            // and Enter takes it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_FALSE(popup->isVisible());
            EXPECT_EQ(picker->date(), QDate(2026, 2, 15));
            Click(e, IDOK);
        });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // Picking a day changes only the date; the time of day is still that of kNow.
    EXPECT_EQ(FormatDate(dlg.m_tCreated, "%Y-%m-%d %H:%M:%S"), "2026-02-15 09:26:53");
}

// The rules offered are the store's own texts, each read back as the rule it names.
TEST(RepeatRuleBox, OffersTheCommonRulesAsTheStoreWritesThem)
{
    const QStringList& choices = CRepeatRuleBox::Choices();
    for (const char* rule : {"daily", "weekly", "every 2 weeks", "monthly", "every 3 months",
                             "yearly", "after weekly", "after monthly"})
        EXPECT_TRUE(choices.contains(rule)) << rule;
    for (const QString& choice : choices)
    {
        const std::optional<RepeatRule> rule = ReadRepeatRule(choice);
        ASSERT_TRUE(rule) << choice.toStdString();
        EXPECT_EQ(RepeatRuleText(*rule), choice);
    }
    EXPECT_EQ(QStringList(choices).removeDuplicates(), 0);
}

// Only a value labelled "Repeat" (in any case, spaces around it aside) has the list of rules;
// it follows its label as the user picks another, and Alt+Down or F4 elsewhere opens nothing.
TEST_F(EditItemDlgTest, TheRuleListIsBesideARepeatLabelOnlyAndFollowsIt)
{
    const auto cats = Categories({"Other"});
    ItemRecord item = ItemWithFields("Other", 0);
    // Rows 4 and 5 get the stock labels "Repeat" and "Name".
    item.m_fields = {{"URL", "a.example"}, {" REPEAT ", "weekly"}, {"Repeats", "weekly"}};
    CEditItemDlg dlg(cats);
    dlg.SetFromItem(item);
    m_host.Dialog(
        [](CDialog& d)
        {
            auto& e = static_cast<CEditItemDlg&>(d);
            ASSERT_NO_FATAL_FAILURE(Activate(e));
            EXPECT_EQ(e.m_cbLabels[1]->currentText(), " REPEAT ");
            EXPECT_EQ(RuleBoxes(e), "-L-L-");

            for (int nId : {IDC_VALUE1, IDC_VALUE3})
            {
                e.Item<QLineEdit>(nId)->setFocus();
                Press(e, Qt::Key_Down, Qt::AltModifier);
                Press(e, Qt::Key_F4);
                EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << nId;
            }

            e.m_cbLabels[0]->setCurrentText("Repeat");
            e.m_cbLabels[3]->setCurrentText("Other");
            EXPECT_EQ(RuleBoxes(e), "LL---");
            e.Item<QLineEdit>(IDC_VALUE4)->setFocus();
            Press(e, Qt::Key_F4);
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

            // The list open when its label changes goes with it.
            e.Item<QLineEdit>(IDC_VALUE1)->setFocus();
            Press(e, Qt::Key_F4);
            EXPECT_EQ(QApplication::activePopupWidget(), e.m_pRuleBoxes[0]->GetList());
            e.m_cbLabels[0]->setCurrentText("URL");
            EXPECT_FALSE(e.m_pRuleBoxes[0]->IsListOpen());
            EXPECT_EQ(RuleBoxes(e), "-L---");
            Click(e, IDOK);
        });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strValues[0], "a.example");
}

// The mouse picks a rule through the button at the box's end; the keyboard opens the list with
// Alt+Down or F4, moves in it and takes the entry with Enter. Either puts the rule's text in
// the box, which Undo takes back. Esc closes the list only; the next Esc cancels the dialog.
TEST_F(EditItemDlgTest, ARuleChosenFromTheListFillsTheValue)
{
    const auto cats = Categories({"Other"});
    CEditItemDlg dlg(cats);
    dlg.m_strValues[3] = "now and then";
    m_host.Dialog(
        [](CDialog& d)
        {
            auto& e = static_cast<CEditItemDlg&>(d);
            ASSERT_NO_FATAL_FAILURE(Activate(e));
            auto* value = e.Item<QLineEdit>(IDC_VALUE4);
            CRepeatRuleBox* box = e.m_pRuleBoxes[3];
            QAbstractItemView* list = box->GetList();
            const QStringList& choices = CRepeatRuleBox::Choices();

            QToolButton* button = ButtonOf(value, box->GetListAction());
            ASSERT_TRUE(button);
            QTest::mouseClick(button, Qt::LeftButton);
            ASSERT_TRUE(box->IsListOpen());
            EXPECT_EQ(QApplication::activePopupWidget(), list);
            EXPECT_EQ(list->model()->rowCount(), choices.size());
            // No rule begins as the box does: the first entry is the current one.
            EXPECT_EQ(list->currentIndex().row(), 0);
            const int nRow = static_cast<int>(choices.indexOf("every 3 months"));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                              list->visualRect(list->model()->index(nRow, 0)).center());
            EXPECT_FALSE(box->IsListOpen());
            EXPECT_EQ(value->text(), "every 3 months");
            QTest::keyClick(value, Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(value->text(), "now and then");

            // The list closed, the dialog still open with the box as its focus, holding that.
            const auto closedWith = [&](const char* text)
            {
                EXPECT_FALSE(box->IsListOpen());
                EXPECT_FALSE(e.HasEnded());
                EXPECT_EQ(value->text(), text);
                EXPECT_EQ(e.focusWidget(), value);
            };
            value->setText("every 3 months");
            value->setFocus();
            for (Qt::Key key : {Qt::Key_Down, Qt::Key_F4})
            {
                Press(e, key, key == Qt::Key_Down ? Qt::AltModifier : Qt::NoModifier);
                ASSERT_TRUE(box->IsListOpen()) << key;
                // The entry of the box's own rule is current.
                EXPECT_EQ(list->currentIndex().data().toString(), "every 3 months");
                Press(e, Qt::Key_Escape);
                closedWith("every 3 months");
            }
            // Alt+Up or F4 closes the list as it opened, taking nothing.
            for (Qt::Key key : {Qt::Key_Up, Qt::Key_F4})
            {
                Press(e, Qt::Key_F4);
                Press(e, Qt::Key_Down);
                Press(e, key, key == Qt::Key_Up ? Qt::AltModifier : Qt::NoModifier);
                closedWith("every 3 months");
            }

            Press(e, Qt::Key_F4);
            Press(e, Qt::Key_Down);
            EXPECT_EQ(list->currentIndex().data().toString(), "yearly");
            Press(e, Qt::Key_Return);
            closedWith("yearly");
            Press(e, Qt::Key_Escape);
        });
    ASSERT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_strValues[3], "now and then");
}

// A value of a "Repeat" line that is no rule is marked, in the box and for a screen reader,
// and the mark follows the text as it is typed; a blank value or a rule is not marked, nor is
// any value of another line. OK keeps the text as typed, marked or not.
TEST_F(EditItemDlgTest, AValueThatIsNoRuleIsMarkedAndKeptAsTyped)
{
    const auto cats = Categories({"Other"});
    CEditItemDlg dlg(cats);
    m_host.Dialog(
        [](CDialog& d)
        {
            auto& e = static_cast<CEditItemDlg&>(d);
            ASSERT_NO_FATAL_FAILURE(Activate(e));
            auto* value = e.Item<QLineEdit>(IDC_VALUE4); // labelled "Repeat"
            auto* other = e.Item<QLineEdit>(IDC_VALUE5); // "Name"
            const auto marked = [&e](int j)
            {
                auto* edit = e.Item<QLineEdit>(kValueIds[j]);
                const bool bButton = ButtonOf(edit, e.m_pRuleBoxes[j]->GetMarkAction()) != nullptr;
                const QString strTip = edit->toolTip();
                QAccessibleInterface* pAccessible = QAccessible::queryAccessibleInterface(edit);
                const QString strSaid =
                    pAccessible ? pAccessible->text(QAccessible::Description) : "?";
                // The three go together: the sign in the box, its words, what is read out.
                EXPECT_EQ(strTip, bButton ? CRepeatRuleBox::NotUnderstoodText() : QString());
                EXPECT_EQ(strSaid, strTip);
                EXPECT_EQ(e.m_pRuleBoxes[j]->IsMarked(), bButton);
                return bButton;
            };
            EXPECT_EQ(CRepeatRuleBox::NotUnderstoodText(), "Not understood: dates will not move");

            const struct
            {
                const char* value;
                bool bMarked;
            } cases[] = {
                {"weekly", false},
                {"", false},
                {"   ", false},
                {"Every 2 Weeks until 2027-06-30", false},
                {"  after   monthly ", false},
                {"now and then", true},
                {"fortnightly", true},
                {"every 0 days", true},
                {"every 10000 days", true},
                {"weekly until 2027-02-30", true},
                {"weekly, mostly", true},
            };
            for (const auto& c : cases)
            {
                value->setText(c.value);
                other->setText(c.value);
                EXPECT_EQ(marked(3), c.bMarked) << c.value;
                EXPECT_FALSE(marked(4)) << c.value;
            }

            // Typed letter by letter.
            value->clear();
            value->setFocus();
            QTest::keyClicks(value, "week");
            EXPECT_TRUE(marked(3));
            QTest::keyClicks(value, "ly");
            EXPECT_FALSE(marked(3));
            QTest::keyClicks(value, " until 2027");
            EXPECT_TRUE(marked(3));

            // Another label takes the mark away; "Repeat" again brings it back.
            e.m_cbLabels[3]->setCurrentText("Other");
            EXPECT_FALSE(marked(3));
            e.m_cbLabels[3]->setCurrentText("Repeat");
            EXPECT_TRUE(marked(3));

            // Nothing stops OK, and the text is kept as typed, spaces and letters' case too.
            value->clear();
            QTest::keyClicks(value, "  Now and THEN ");
            EXPECT_TRUE(marked(3));
            Press(e, Qt::Key_Return);
        });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strValues[3], "  Now and THEN ");
    ItemRecord item;
    dlg.CopyToItem(item);
    EXPECT_EQ(item.m_fields[3], (LabeledField{"Repeat", "  Now and THEN "}));
    EXPECT_EQ(DueAfterDone(item, kNow).outcome, NextDue::Outcome::NotUnderstood);
}

// Tab walks the controls in the template's order with rule boxes shown and marked: their
// buttons take no focus of their own.
TEST_F(EditItemDlgTest, TabOrderStaysTheTemplatesWithTheRuleButtons)
{
    const auto cats = Categories({"Other"});
    CEditItemDlg dlg(cats);
    dlg.m_strLabels[0] = "Repeat";
    dlg.m_strValues[0] = "now and then";
    m_host.Dialog(
        [](CDialog& d)
        {
            auto& e = static_cast<CEditItemDlg&>(d);
            ASSERT_NO_FATAL_FAILURE(Activate(e));
            ASSERT_EQ(RuleBoxes(e), "L--L-");
            ASSERT_TRUE(e.m_pRuleBoxes[0]->IsMarked());
            e.m_cbCategory->setFocus();
            std::vector<int> visited;
            for (int n = 0; n < 20; ++n)
            {
                visited.push_back(QApplication::focusWidget()->objectName().toInt());
                Press(e, Qt::Key_Tab);
            }
            const std::vector<int> order = {IDC_ITEM_CATEGORY, IDC_SUMMARY, IDC_HAS_NEXT_DUE,
                                            IDC_LABEL1,        IDC_VALUE1,  IDC_LABEL2,
                                            IDC_VALUE2,        IDC_LABEL3,  IDC_VALUE3,
                                            IDC_LABEL4,        IDC_VALUE4,  IDC_LABEL5,
                                            IDC_VALUE5,        IDC_CREATED, IDC_DESCRIPTION,
                                            IDC_SHOW_PASSWORD, IDOK,        IDCANCEL,
                                            IDC_ITEM_CATEGORY, IDC_SUMMARY};
            EXPECT_EQ(visited, order);
            Click(e, IDOK);
        });
    ASSERT_EQ(dlg.DoModal(), IDOK);
}

// OK with nothing changed leaves the item exactly as it was and the store unmodified, also
// for an item the editor would give back in its own form (two fields, a label in small
// letters, no category, line feeds); any real change is one.
TEST_F(MainWindowTest, OkInTheItemEditorWithNothingChangedIsNoChange)
{
    ItemRecord item = MakeItem("", "bank", {{"password", "pw"}, {"Other", "a\nb"}});
    item.m_strDescription = "one\ntwo\rthree";
    WriteDataFile({item});
    auto dlg = Open();
    // The copy is taken after loading, so it is compared with the item as the store holds it,
    // before the editor has seen it.
    const ItemRecord before = dlg->GetStore().GetItem(0);
    ClickRow(*dlg, 0);

    m_host.Dialog([](CDialog& d) { Click(d, IDOK); });
    dlg->OnEdit();
    // A change taken back is none either.
    m_host.Dialog(
        [](CDialog& d)
        {
            d.Item<QLineEdit>(IDC_SUMMARY)->setText("other");
            d.Item<QLineEdit>(IDC_SUMMARY)->setText("bank");
            Click(d, IDOK);
        });
    dlg->OnEdit();
    // Both queued functions must have run. Without this check the two below would also pass if the
    // editor had never opened.
    EXPECT_TRUE(m_host.ScriptDone());
    EXPECT_FALSE(dlg->IsModified());
    EXPECT_EQ(dlg->GetStore().GetItem(0), before);

    m_host.Dialog(
        [](CDialog& d)
        {
            d.Item<QLineEdit>(IDC_SUMMARY)->setText("bank 2");
            Click(d, IDOK);
        });
    dlg->OnEdit();
    EXPECT_TRUE(dlg->IsModified());
    EXPECT_EQ(dlg->GetStore().GetItem(0).m_strSummary, "bank 2");
    // A real change writes the item in the editor's form, so the two fields have become five.
    EXPECT_EQ(dlg->GetStore().GetItem(0).m_fields.size(), 5u);
    // The store is now modified and closing asks whether to save, so the answer has to be queued
    // before close is called.
    m_host.Answer(IDDONTSAVE);
    dlg->close();
}

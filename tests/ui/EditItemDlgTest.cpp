#include "ScriptedHost.h"

#include "res/Resource.h"
#include "ui/EditItemDlg.h"

#include "store/Dates.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

// 2026-03-14 09:26:53 in Berlin (CET).
const Timestamp kNow = 1773476813;

std::vector<QString> Categories(std::initializer_list<const char*> names)
{
    std::vector<QString> v;
    for (const char* n : names)
        v.push_back(QString::fromUtf8(n));
    return v;
}

QStringList Entries(QComboBox* cb)
{
    QStringList l;
    for (int i = 0; i < cb->count(); ++i)
        l << cb->itemText(i);
    return l;
}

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

class EditItemDlgTest : public ::testing::Test
{
protected:
    CScopedClock m_clock{kNow};
    CScriptedHost m_host;
};

} // namespace

TEST_F(EditItemDlgTest, NewItemStartsWithFirstCategoryStockLabelsAndToday)
{
    const auto cats = Categories({"Username & Password", "Reminder"});
    CEditItemDlg dlg(cats);
    m_host.Dialog(
        [](CDialog& d)
        {
            auto& e = static_cast<CEditItemDlg&>(d);
            EXPECT_EQ(e.m_cbCategory->currentText(), "Username & Password");
            EXPECT_EQ(Entries(e.m_cbCategory), QStringList({"Username & Password", "Reminder"}));
            const char* labels[] = {"URL", "Username", "Password", "Repeat", "Name"};
            for (int j = 0; j < 5; ++j)
            {
                EXPECT_EQ(e.m_cbLabels[j]->currentText(), labels[j]);
                EXPECT_EQ(e.m_cbLabels[j]->count(), 9);
            }
            EXPECT_FALSE(e.Item<QCheckBox>(IDC_HAS_NEXT_DUE)->isChecked());
            EXPECT_FALSE(e.m_dtNextDue->isEnabled());
            EXPECT_EQ(e.m_dtNextDue->date(), QDate(2026, 3, 14));
            EXPECT_EQ(e.m_dtCreated->date(), QDate(2026, 3, 14));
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
    EXPECT_EQ(item.m_tNextDue, kNow);
    EXPECT_EQ(item.m_bHasNextDue, 0);
    EXPECT_EQ(item.m_bDeleted, 1);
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
            EXPECT_EQ(static_cast<CEditItemDlg&>(d).m_cbCategory->currentIndex(), -1);
            Click(d, IDOK);
        });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    ItemRecord item;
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
    const Case cases[] = {
        {"reminder", {"Credit Card", "Reminder"}, "Reminder"},
        {"Gone", {"Credit Card", "Reminder", "Gone"}, "Gone"},
    };
    const auto cats = Categories({"Credit Card", "Reminder"});
    for (const Case& c : cases)
    {
        ItemRecord item = ItemWithFields(c.itemCategory, 0);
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
                EXPECT_EQ(e.m_cbLabels[2]->currentText(), "Password");
                Click(d, IDOK);
            });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        dlg.CopyToItem(item);
        EXPECT_EQ(item.m_strCategory, c.selected);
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
    EXPECT_EQ(FormatDate(item.m_tCreated, "%Y-%m-%d %H:%M:%S"), "2025-01-02 09:26:53");
}

TEST_F(EditItemDlgTest, UntouchedPickersGiveBackTheExactTimes)
{
    // 2026-10-25 02:30 local happens twice in Berlin; either instant must come back unchanged.
    const auto cats = Categories({"Other"});
    for (Timestamp t : {Timestamp(1792888200), Timestamp(1792891800)})
    {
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

TEST_F(EditItemDlgTest, EnterInTheDescriptionPressesOkAndCancelReadsNothing)
{
    const auto cats = Categories({"Other"});
    CEditItemDlg dlg(cats);
    m_host.Dialog(
        [](CDialog& d)
        {
            auto* desc = d.Item<QPlainTextEdit>(IDC_DESCRIPTION);
            desc->setFocus();
            QTest::keyClicks(desc, "note");
            QTest::keyClick(desc, Qt::Key_Return);
        });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strDescription, "note");

    CEditItemDlg cancelled(cats);
    m_host.Dialog(
        [](CDialog& d)
        {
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
    const QString longText(40000, u'x');
    CEditItemDlg untouched(cats);
    untouched.m_strSummary = longText;
    untouched.m_strValues[0] = longText + QStringLiteral("y");
    untouched.m_strDescription = QStringLiteral("one\r\ntwo\nthree");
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
            QTest::keyClick(desc, Qt::Key_Return, Qt::ControlModifier);
            QTest::keyClicks(desc, "second");
            QTest::keyClick(desc, Qt::Key_Return);
        });
    ASSERT_EQ(typed.DoModal(), IDOK);
    EXPECT_EQ(typed.m_strDescription, QStringLiteral("first\r\nsecond"));
}

// The description box shows no-break spaces and separators like any other text; what comes
// back is the stored text when untouched, and keeps them when edited. Only paragraph breaks
// are the box's own: however they were stored, an edited text breaks its lines with CR LF.
TEST_F(EditItemDlgTest, DescriptionKeepsNoBreakSpacesAndSeparators)
{
    const auto cats = Categories({"Other"});
    const QString nbsp(QChar(0x00A0));
    const QString lineSep(QChar(0x2028));
    const QString paraSep(QChar(0x2029));
    struct Case
    {
        const char* what;
        QString stored;
        const char* typed; // appended at the end; nothing typed leaves the box untouched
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
                desc->moveCursor(QTextCursor::End);
                QTest::keyClicks(desc, c.typed);
                QTest::keyClick(desc, Qt::Key_Return);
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
            QTest::keyClicks(desc, "10" + nbsp + "km");
            desc->insertPlainText(nbsp + "pasted");
            QTest::keyClick(desc, Qt::Key_Return);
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
    ItemRecord item = ItemWithFields(QStringLiteral("c1400"), 0);
    CEditItemDlg dlg(cats);
    dlg.SetFromItem(item);
    m_host.Dialog(
        [](CDialog& d)
        {
            auto& e = static_cast<CEditItemDlg&>(d);
            ASSERT_EQ(e.m_cbCategory->count(), 1001);
            EXPECT_EQ(e.m_cbCategory->itemText(999), "c999");
            EXPECT_EQ(e.m_cbCategory->currentText(), "c1400");
            Click(d, IDOK);
        });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    dlg.CopyToItem(item);
    EXPECT_EQ(item.m_strCategory, "c1400");
}

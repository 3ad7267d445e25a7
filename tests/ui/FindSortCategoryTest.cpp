// Find, sorting by a column header, and the category editor, through the main window.
#include "MainWindowFixture.h"

#include "ui/EditCategoryDlg.h"
#include "ui/FindDlg.h"

#include <QHeaderView>
#include <QLineEdit>

namespace
{

// Stock categories: 0 "Username & Password", 1 "Periodical Chores", 2 "Credit Card",
// 3 "Reminder", 4 "Other". Selector: 0 "All", 1..5 the categories, 6 "(Deleted Items)".
std::vector<ItemRecord> FindItems()
{
    ItemRecord withValue = MakeItem("Credit Card", "visa", {{"Password", "Tiger Lily"}});
    ItemRecord withDescription = MakeItem("Reminder", "call mum");
    withDescription.m_strDescription = "Ask about the TIGER";
    return {MakeItem("Other", "Tiger food"), withValue, MakeItem("Reminder", "dentist"),
            withDescription, MakeItem("Other", "zebra")};
}

// Runs the find dialog with that keyword, or cancels it when keyword is null.
void ScriptFind(CScriptedHost& host, const char* keyword)
{
    host.Dialog(
        [keyword](CDialog& d)
        {
            EXPECT_EQ(d.GetTemplateId(), IDD_FIND);
            auto* box = d.Item<QLineEdit>(IDC_KEYWORD);
            EXPECT_TRUE(box->text().isEmpty()); // a new dialog every time
            EXPECT_EQ(d.focusWidget(), box);
            if (!keyword)
            {
                Click(d, IDCANCEL);
                return;
            }
            QTest::keyClicks(box, QString::fromUtf8(keyword));
            Click(d, IDOK);
        });
}

QStringList Summaries(const ItemStore& store)
{
    QStringList summaries;
    for (const ItemRecord& item : store.m_items)
        summaries << item.m_strSummary;
    return summaries;
}

} // namespace

TEST_F(MainWindowTest, FindMarksEveryMatchInStoreOrderUnderOneFoundEntry)
{
    WriteDataFile(FindItems());
    auto dlg = Open();
    ClickRow(*dlg, 3);
    dlg->OnDelete(); // "call mum" marked deleted: still searched
    dlg->MarkSaved();
    ChooseView(*dlg, 1); // the view before a find does not matter

    // Small letters match capitals in the summary, a field value and the description.
    ScriptFind(m_host, "tiger");
    dlg->GetMenu().FindItem(ID_TOOLS_FIND)->trigger();
    const QStringList found = {"Other|Tiger food|4", "Credit Card|visa|2", "Reminder|call mum|8"};
    EXPECT_EQ(Rows(*dlg), found);
    EXPECT_EQ(SelectorEntries(*dlg).last(), "(Found Items)");
    EXPECT_EQ(dlg->m_cbCategory->currentIndex(), 7);
    EXPECT_EQ(dlg->GetSelectedRows(), std::vector<int>{0});
    EXPECT_TRUE(QFile(PreviewPath()).exists());
    std::vector<int> marks;
    for (const ItemRecord& item : dlg->GetStore().m_items)
        marks.push_back(item.m_bFound);
    EXPECT_EQ(marks, std::vector<int>({1, 1, 0, 1, 0}));
    EXPECT_FALSE(dlg->IsModified()) << "a find is no change";

    // A second find: still one entry; "All" and back shows the last find's items.
    ScriptFind(m_host, "ZEB");
    dlg->OnFind();
    EXPECT_EQ(Rows(*dlg), QStringList({"Other|zebra|4"}));
    EXPECT_EQ(SelectorEntries(*dlg).count("(Found Items)"), 1);
    ChooseView(*dlg, 0);
    ChooseView(*dlg, 7);
    EXPECT_EQ(Rows(*dlg), QStringList({"Other|zebra|4"}));

    // Cancel, or OK on an empty keyword: nothing changes.
    ScriptFind(m_host, nullptr);
    dlg->OnFind();
    ScriptFind(m_host, "");
    dlg->OnFind();
    EXPECT_EQ(Rows(*dlg), QStringList({"Other|zebra|4"}));
    EXPECT_TRUE(m_host.MessageTexts().empty());

    // Mixed case in the keyword folds too.
    ScriptFind(m_host, "dENTist");
    dlg->OnFind();
    EXPECT_EQ(Rows(*dlg), QStringList({"Reminder|dentist|3"}));
    EXPECT_TRUE(m_host.ScriptDone());
    dlg->close();
}

TEST_F(MainWindowTest, FindWithoutAMatchClearsTheMarksAndSaysSo)
{
    WriteDataFile(FindItems());
    auto dlg = Open();
    ScriptFind(m_host, "tiger");
    dlg->OnFind();
    ASSERT_EQ(Rows(*dlg).size(), 3);

    ScriptFind(m_host, "nowhere");
    m_host.Answer(IDOK);
    dlg->OnFind();
    EXPECT_TRUE(Rows(*dlg).isEmpty());
    EXPECT_EQ(dlg->m_cbCategory->currentText(), "(Found Items)");
    EXPECT_EQ(dlg->GetPreviewAddress(), "about:blank");
    ASSERT_EQ(m_host.MessageTexts(), std::vector<QString>{"No record found"});
    EXPECT_EQ(m_host.AskedSoFar().back().box.icon, MsgIcon::Information);
    for (const ItemRecord& item : dlg->GetStore().m_items)
        EXPECT_EQ(item.m_bFound, 0);
    EXPECT_FALSE(ButtonEnabled(*dlg, IDC_EDIT));
    dlg->close();
}

TEST_F(MainWindowTest, HeaderClicksSortTheStoreWithTwoIndependentToggles)
{
    std::vector<ItemRecord> items = {MakeItem("Reminder", "banana"), MakeItem("credit", "Apple"),
                                     MakeItem("Other", "cherry"), MakeItem("Reminder", "_under"),
                                     MakeItem("Ärger", "Zed")};
    WriteDataFile(items);
    auto dlg = Open();

    struct Step
    {
        int nColumn;
        QStringList summaries;
    };
    // Category keys fold A-Z only: "credit" sorts before "Other" although "O" is below "c" in
    // code units; "Ä" (U+00C4) is above every ASCII letter. Equal categories (the two reminders) may come either way,
    // so their summaries are compared as a set below.
    const Step steps[] = {
        {1, {"_under", "Apple", "banana", "cherry", "Zed"}}, // summary ascending; "_" before "A"
        {0, {"Apple", "cherry", "?", "?", "Zed"}},           // category ascending
        {1, {"Zed", "cherry", "banana", "Apple", "_under"}}, // summary descending
        {0, {"Zed", "?", "?", "cherry", "Apple"}},           // category descending
        {0, {"Apple", "cherry", "?", "?", "Zed"}},           // and ascending again
    };
    for (const Step& step : steps)
    {
        ClickHeader(*dlg, step.nColumn);
        const QStringList got = Summaries(dlg->GetStore());
        for (int i = 0; i < got.size(); ++i)
        {
            if (step.summaries[i] == "?")
                EXPECT_TRUE(got[i] == "banana" || got[i] == "_under")
                    << got.join(',').toStdString();
            else
                EXPECT_EQ(got[i], step.summaries[i]) << got.join(',').toStdString();
        }
        // The list follows the store and the first row is selected; no sort indicator.
        ASSERT_EQ(Rows(*dlg).size(), 5);
        EXPECT_TRUE(Rows(*dlg)[0].contains(got[0]));
        EXPECT_EQ(dlg->GetSelectedRows(), std::vector<int>{0});
        EXPECT_FALSE(dlg->m_listItems->header()->isSortIndicatorShown());
    }

    // A sort keeps the current view and is no unsaved change: closing asks nothing, and the
    // file keeps its order.
    ClickRow(*dlg, 0);
    dlg->OnDelete();
    dlg->MarkSaved();
    ChooseView(*dlg, 6);
    ClickHeader(*dlg, 1);
    EXPECT_EQ(Rows(*dlg).size(), 1);
    EXPECT_FALSE(dlg->IsModified());
    dlg->close();
    EXPECT_TRUE(dlg->HasEnded());
    EXPECT_TRUE(m_host.AskedSoFar().empty());
    EXPECT_EQ(ReadDataFile()[0].m_strSummary, "banana");
}

TEST_F(MainWindowTest, SortingAnEmptyStoreKeepsItsToggle)
{
    WriteDataFile({});
    auto dlg = Open();
    ClickHeader(*dlg, 0);
    ClickHeader(*dlg, 0);
    EXPECT_TRUE(Rows(*dlg).isEmpty());
    // The next click with items still sorts ascending.
    dlg->GetStore().m_items = {MakeItem("b", "1"), MakeItem("a", "2"), MakeItem("c", "3")};
    ClickHeader(*dlg, 0);
    EXPECT_EQ(Summaries(dlg->GetStore()), QStringList({"2", "1", "3"}));
    dlg->close();
}

TEST_F(MainWindowTest, TheCategoryEditorReplacesTheNamesAndLeavesTheItems)
{
    WriteDataFile(
        {MakeItem("Credit Card", "card"), MakeItem("Reminder", "call"), MakeItem("Other", "misc")});
    auto dlg = Open();
    ScriptFind(m_host, "card");
    dlg->OnFind();

    // Cancel changes nothing, even after typing.
    m_host.Dialog(
        [](CDialog& d)
        {
            d.Item<QLineEdit>(IDC_NAME1)->setText("Changed");
            Click(d, IDCANCEL);
        });
    dlg->OnEditCategory();
    EXPECT_EQ(dlg->GetStore().GetCategoryCount(), 5);
    EXPECT_EQ(SelectorEntries(*dlg).last(), "(Found Items)");
    EXPECT_FALSE(dlg->IsModified());

    // Five names in boxes 1 to 5; clearing box 3 moves "Reminder" and "Other" up one place,
    // and a name typed into box 8 comes last.
    m_host.Dialog(
        [](CDialog& d)
        {
            EXPECT_EQ(d.GetTemplateId(), IDD_EDIT_CATEGORY);
            EXPECT_EQ(d.focusWidget(), d.GetDlgItem(IDC_NAME1));
            QStringList shown;
            for (int nId : {IDC_NAME1, IDC_NAME2, IDC_NAME3, IDC_NAME4, IDC_NAME5, IDC_NAME6,
                            IDC_NAME7, IDC_NAME8})
                shown << d.Item<QLineEdit>(nId)->text();
            EXPECT_EQ(shown, QStringList({"Username & Password", "Periodical Chores", "Credit Card",
                                          "Reminder", "Other", "", "", ""}));
            d.Item<QLineEdit>(IDC_NAME3)->clear();
            d.Item<QLineEdit>(IDC_NAME8)->setText(" Spaced ");
            Click(d, IDOK);
        });
    // The card would be left without a category: asked first; No goes back to the names as
    // typed, Yes leaves it.
    m_host.Answer(IDNO);
    m_host.Dialog(
        [](CDialog& d)
        {
            EXPECT_TRUE(d.Item<QLineEdit>(IDC_NAME3)->text().isEmpty());
            EXPECT_EQ(d.Item<QLineEdit>(IDC_NAME8)->text(), " Spaced ");
            Click(d, IDOK);
        });
    m_host.Answer(IDYES);
    dlg->GetMenu().FindItem(ID_EDIT_CATEGORY)->trigger();
    EXPECT_TRUE(m_host.ScriptDone());
    EXPECT_EQ(m_host.MessageTexts().back(),
              "1 item uses \"Credit Card\". Leave it without a category?");
    EXPECT_EQ(m_host.AskedSoFar().back().box.buttons, MsgButtons::YesNo);
    EXPECT_EQ(SelectorEntries(*dlg),
              QStringList({"All", "- Username & Password", "- Periodical Chores", "- Reminder",
                           "- Other", "-  Spaced ", "(Deleted Items)"}));
    EXPECT_EQ(dlg->m_cbCategory->currentIndex(), 0);
    // The card's category is gone: light blue dot; the others moved up an image.
    EXPECT_EQ(Rows(*dlg), QStringList({"Credit Card|card|0", "Reminder|call|2", "Other|misc|3"}));
    EXPECT_EQ(dlg->GetSelectedRows(), std::vector<int>{0});
    EXPECT_TRUE(dlg->IsModified());
    m_host.Answer(IDDONTSAVE);
    dlg->close();
}

TEST_F(MainWindowTest, ARenamedCategoryTakesItsItemsAlongWhenAsked)
{
    ItemRecord due = MakeItem("Periodical Chores", "water the plants");
    due.m_bHasNextDue = 1;
    due.m_tNextDue = kNow - 15 * 86400; // 15 days overdue
    ItemRecord marked = MakeItem("Periodical Chores", "old chore");
    WriteDataFile({due, MakeItem("Reminder", "call"), MakeItem("Periodical Chores", "bins"), marked,
                   MakeItem("Other", "misc")});
    m_host.Answer(IDOK); // the overdue item, at start
    auto dlg = Open();
    ClickRow(*dlg, 3);
    dlg->OnDelete(); // marked deleted: it moves too

    // Box 2 renamed, box 4 and box 5 shifted by one ("Reminder" -> "Other" -> "Misc"): each
    // box's items follow its name, the ones said No to stay behind.
    m_host.Dialog(
        [](CDialog& d)
        {
            d.Item<QLineEdit>(IDC_NAME2)->setText("Chores");
            d.Item<QLineEdit>(IDC_NAME4)->setText("Other");
            d.Item<QLineEdit>(IDC_NAME5)->setText("Misc");
            Click(d, IDOK);
        });
    m_host.Answer(IDYES).Answer(IDNO).Answer(IDYES);
    dlg->OnEditCategory();
    EXPECT_TRUE(m_host.ScriptDone());
    const std::vector<QString> texts = m_host.MessageTexts();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[1], "Move the 3 items of \"Periodical Chores\" to \"Chores\"?");
    EXPECT_EQ(texts[2], "Move the 1 item of \"Reminder\" to \"Other\"?");
    EXPECT_EQ(texts[3], "Move the 1 item of \"Other\" to \"Misc\"?");
    EXPECT_EQ(m_host.AskedSoFar().back().box.buttons, MsgButtons::YesNo); // Yes the default
    EXPECT_EQ(Rows(*dlg), QStringList({"Chores|water the plants|9", "Reminder|call|0",
                                       "Chores|bins|1", "Chores|old chore|8", "Misc|misc|4"}));
    EXPECT_TRUE(dlg->IsModified());
    ChooseView(*dlg, 2); // "- Chores"
    EXPECT_EQ(Rows(*dlg).size(), 3);

    // A name only moved to another box, or typed unchanged, asks nothing.
    m_host.Dialog(
        [](CDialog& d)
        {
            d.Item<QLineEdit>(IDC_NAME2)->clear();
            d.Item<QLineEdit>(IDC_NAME8)->setText("Chores");
            Click(d, IDOK);
        });
    dlg->OnEditCategory();
    EXPECT_TRUE(m_host.ScriptDone());
    EXPECT_EQ(m_host.MessageTexts().size(), 4u);
    EXPECT_EQ(dlg->GetStore().GetItem(0).m_strCategory, "Chores");
    m_host.Answer(IDDONTSAVE);
    dlg->close();
}

#include "MainWindowFixture.h"

#include "store/Dates.h"

#include <QComboBox>
#include <QLineEdit>

namespace
{

// Stock categories: 0 "Username & Password", 1 "Periodical Chores", 2 "Credit Card",
// 3 "Reminder", 4 "Other". Selector: 0 "All", 1..5 the categories, 6 "(Deleted Items)".
std::vector<ItemRecord> ViewItems()
{
    ItemRecord due = MakeItem("Other", "due tomorrow");
    due.m_bHasNextDue = 1;
    due.m_tNextDue = kNow + 86400;
    return {MakeItem("Credit Card", "card"), MakeItem("Gone", "orphan"),
            MakeItem("Reminder", "call"),    due,
            MakeItem("Reminder", "dentist"), MakeItem("%s %d", "percent")};
}

} // namespace

TEST_F(MainWindowTest, EachViewListsItsItemsWithTheirImages)
{
    WriteDataFile(ViewItems());
    m_host.Answer(IDOK); // the item due tomorrow, at start
    auto dlg = Open();
    ClickRow(*dlg, 4);
    dlg->OnDelete(); // "dentist" marked deleted

    struct Case
    {
        int nPosition;
        QStringList rows;
    };
    const Case cases[] = {
        {0,
         {"Credit Card|card|2", "Gone|orphan|0", "Reminder|call|3", "Other|due tomorrow|9",
          "Reminder|dentist|8", "%s %d|percent|0"}},
        {1, {}},
        {3, {"Credit Card|card|2"}},
        {4, {"Reminder|call|3", "Reminder|dentist|8"}},
        {5, {"Other|due tomorrow|9"}},
        {6, {"Reminder|dentist|8"}},
    };
    for (const Case& c : cases)
    {
        ChooseView(*dlg, c.nPosition);
        EXPECT_EQ(Rows(*dlg), c.rows) << c.nPosition;
        if (c.rows.isEmpty())
        {
            EXPECT_EQ(dlg->GetPreviewAddress(), "about:blank");
            EXPECT_EQ(dlg->GetFirstSelectedRow(), -1);
            EXPECT_FALSE(ButtonEnabled(*dlg, IDC_EDIT));
        }
        else
        {
            EXPECT_EQ(dlg->GetSelectedRows(), std::vector<int>{0});
            EXPECT_EQ(dlg->m_listItems->currentIndex().row(), 0);
        }
    }

    // A category whose name is no category's is in no category view; "%" shows as typed.
    dlg->GetStore().SetCategories({"%s %d"});
    dlg->FillCategoryCombo();
    EXPECT_EQ(SelectorEntries(*dlg), QStringList({"All", "- %s %d", "(Deleted Items)"}));
    ChooseView(*dlg, 1);
    EXPECT_EQ(Rows(*dlg), QStringList({"%s %d|percent|0"}));
    m_host.Answer(IDDONTSAVE);
    dlg->close();
}

TEST_F(MainWindowTest, TheDeleteLabelFollowsTheFirstSelectedRowAndOnlyItIsMarked)
{
    WriteDataFile(ViewItems());
    m_host.Answer(IDOK); // the item due tomorrow, at start
    auto dlg = Open();
    CtrlClickRows(*dlg, {2, 3}); // rows 0, 2 and 3 selected
    dlg->OnDelete();
    EXPECT_EQ(Rows(*dlg).mid(0, 4), QStringList({"Credit Card|card|8", "Gone|orphan|0",
                                                 "Reminder|call|3", "Other|due tomorrow|9"}));
    EXPECT_EQ(dlg->Item<QAbstractButton>(IDC_DELETE)->text(), "Un&delete");
    // Clicking row 2 alone: its label; an empty part of the list deselects all.
    ClickRow(*dlg, 2);
    EXPECT_EQ(dlg->Item<QAbstractButton>(IDC_DELETE)->text(), "&Delete");
    const QString page = dlg->GetPreviewAddress();
    const int nWrites = dlg->GetPreviewWriteCount();
    QTest::mouseClick(dlg->m_listItems->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(5, dlg->m_listItems->viewport()->height() - 3));
    EXPECT_EQ(dlg->GetFirstSelectedRow(), -1);
    for (int nId : {ID_EDIT_EDIT, ID_EDIT_DELETE, ID_EDIT_DUPLICATE, ID_FILE_PRINT_SELECTED})
        EXPECT_FALSE(dlg->GetMenu().IsItemEnabled(nId)) << nId;
    EXPECT_EQ(dlg->GetPreviewWriteCount(), nWrites);
    EXPECT_EQ(dlg->GetPreviewAddress(), page);
    m_host.Answer(IDDONTSAVE);
    dlg->close();
}

TEST_F(MainWindowTest, AddSelectsTheNewRowOnlyWhereTheViewShowsIt)
{
    WriteDataFile(ViewItems());
    m_host.Answer(IDOK); // the item due tomorrow, at start
    auto dlg = Open();
    auto typeSummary = [](const char* summary)
    {
        return [summary](CDialog& d)
        {
            d.Item<QLineEdit>(IDC_SUMMARY)->setText(summary);
            Click(d, IDOK);
        };
    };

    // In "All": the last row, selected and focused, in the preview.
    m_host.Dialog(typeSummary("added"));
    QTest::mouseClick(dlg->GetDlgItem(IDC_ADD), Qt::LeftButton);
    ASSERT_EQ(Rows(*dlg).size(), 7);
    EXPECT_EQ(Rows(*dlg).last(), "Username & Password|added|0");
    EXPECT_EQ(dlg->GetSelectedRows(), std::vector<int>{6});
    EXPECT_EQ(dlg->m_listItems->currentIndex().row(), 6);
    QFile page(PreviewPath());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(page.readAll().contains("added"));
    EXPECT_TRUE(dlg->IsModified());

    // In another category's view: stored, not listed, nothing selected.
    ChooseView(*dlg, 4); // "- Reminder"
    m_host.Dialog(typeSummary("elsewhere"));
    dlg->GetMenu().FindItem(ID_EDIT_ADD)->trigger();
    EXPECT_EQ(dlg->GetStore().GetItemCount(), 8);
    EXPECT_EQ(Rows(*dlg), QStringList({"Reminder|call|3", "Reminder|dentist|3"}));
    EXPECT_EQ(dlg->GetFirstSelectedRow(), -1);
    EXPECT_FALSE(ButtonEnabled(*dlg, IDC_EDIT));

    // Cancel changes nothing.
    m_host.Dialog([](CDialog& d) { Click(d, IDCANCEL); });
    dlg->OnAdd();
    EXPECT_EQ(dlg->GetStore().GetItemCount(), 8);
    m_host.Answer(IDDONTSAVE);
    dlg->close();
}

TEST_F(MainWindowTest, EditKeepsTheRowInPlaceAndTheDeletedMark)
{
    WriteDataFile(ViewItems());
    m_host.Answer(IDOK); // the item due tomorrow, at start
    auto dlg = Open();
    ChooseView(*dlg, 4); // "- Reminder": call, dentist
    ClickRow(*dlg, 1);
    dlg->OnDelete();
    CtrlClickRows(*dlg, {0}); // rows 0 and 1: the first is "call"

    m_host.Dialog(
        [](CDialog& d)
        {
            auto& e = static_cast<CEditItemDlg&>(d);
            EXPECT_EQ(e.Item<QLineEdit>(IDC_SUMMARY)->text(), "call");
            e.m_cbCategory->setCurrentIndex(2); // "Credit Card"
            Click(e, IDOK);
        });
    emit dlg->m_listItems->doubleClicked(dlg->GetListModel().index(1, 0));
    EXPECT_EQ(Rows(*dlg), QStringList({"Credit Card|call|2", "Reminder|dentist|8"}));
    EXPECT_EQ(dlg->GetStore().GetItem(2).m_fields.size(), 5u);

    ClickRow(*dlg, 1);
    m_host.Dialog([](CDialog& d) { Click(d, IDOK); });
    dlg->OnEdit();
    EXPECT_EQ(dlg->GetStore().GetItem(4).m_bDeleted, 1);
    EXPECT_EQ(Rows(*dlg)[1], "Reminder|dentist|8");
    m_host.Answer(IDDONTSAVE);
    dlg->close();
}

TEST_F(MainWindowTest, DuplicateAddsAWholeCopyAndSelectsIt)
{
    WriteDataFile(ViewItems());
    m_host.Answer(IDOK); // the item due tomorrow, at start
    auto dlg = Open();
    ClickRow(*dlg, 2);
    dlg->OnDelete();
    dlg->GetMenu().FindItem(ID_EDIT_DUPLICATE)->trigger();
    ASSERT_EQ(dlg->GetStore().GetItemCount(), 7);
    EXPECT_EQ(dlg->GetStore().GetItem(6), dlg->GetStore().GetItem(2));
    EXPECT_EQ(Rows(*dlg).last(), "Reminder|call|8");
    EXPECT_EQ(dlg->GetSelectedRows(), std::vector<int>{6});

    // Both marked copies go at the next save.
    dlg->OnSave();
    EXPECT_EQ(ReadDataFile().size(), 5u);
    dlg->close();
}

TEST_F(MainWindowTest, TheNextDueCheckListsDueItemsAndIsQuietAtStartWhenNoneAre)
{
    std::vector<ItemRecord> items = ViewItems();
    WriteDataFile(items);
    m_host.Answer(IDOK);
    auto dlg = Open();
    ASSERT_EQ(m_host.AskedSoFar().size(), 1u);
    // Each item with its date beside its name.
    EXPECT_EQ(m_host.AskedSoFar()[0].box.strText,
              "Next Due is coming:\n\n  - due tomorrow (" +
                  FormatDate(items[3].m_tNextDue, QStringLiteral("%Y-%b-%d")) + ")\n");
    EXPECT_EQ(m_host.AskedSoFar()[0].box.icon, MsgIcon::Warning);
    dlg->close();
    dlg.reset();

    // Nothing due: quiet at start, a message from the menu.
    items[3].m_bHasNextDue = 0;
    WriteDataFile(items);
    dlg = Open();
    EXPECT_TRUE(m_host.MessageTexts().size() == 1u);
    m_host.Answer(IDOK);
    dlg->GetMenu().FindItem(ID_TOOLS_CHECK_NEXT_DUE)->trigger();
    EXPECT_EQ(m_host.AskedSoFar().back().box.strText, "No next due is coming soon :)");
    EXPECT_EQ(m_host.AskedSoFar().back().box.icon, MsgIcon::Information);
    dlg->close();
    dlg.reset();

    // An item whose category is no longer listed still has its reminder.
    items[1].m_bHasNextDue = 1; // "Gone|orphan"
    items[1].m_tNextDue = kNow - 15 * 86400;
    WriteDataFile(items);
    m_host.Answer(IDOK);
    dlg = Open();
    EXPECT_EQ(m_host.MessageTexts().back(),
              "Next Due is coming:\n\n  - orphan (2026-Feb-27, overdue)\n");
    dlg->close();
}

TEST_F(MainWindowTest, TheNextDueMessageListsTwentyItemsAndCountsTheRest)
{
    for (const int nDue : {20, 23})
    {
        std::vector<ItemRecord> items;
        QString expected = "Next Due is coming:\n\n";
        for (int i = 0; i < nDue; ++i)
        {
            ItemRecord due = MakeItem("Other", QStringLiteral("due %1").arg(i));
            due.m_bHasNextDue = 1;
            due.m_tNextDue = kNow + 86400;
            items.push_back(due);
            if (i < 20)
                expected += QStringLiteral("  - due %1 (2026-Mar-15)\n").arg(i);
        }
        if (nDue > 20)
            expected += "... and 3 more.\n";
        WriteDataFile(items);
        m_host.Clear();
        m_host.Answer(IDOK);
        auto dlg = Open();
        ASSERT_EQ(m_host.MessageTexts().size(), 1u);
        EXPECT_EQ(m_host.MessageTexts()[0], expected) << nDue;
        dlg->close();
    }
}

// A file of more category names than a selector can usefully hold: the selector shows the
// first thousand and one entry, not to be chosen, counting the rest; the views after it keep
// their meaning, and the names not shown stay in the store and are saved.
TEST_F(MainWindowTest, TheSelectorShowsAThousandNamesAndCountsTheRest)
{
    QStringList names;
    for (int k = 0; k < 1002; ++k)
        names << QStringLiteral("c%1").arg(k);
    {
        ItemStore store(DataPath());
        store.SetStockContent();
        store.SetCategories(names);
        store.m_items = {MakeItem("c999", "kept"), MakeItem("c999", "gone"),
                         MakeItem("c1001", "last")};
        ASSERT_TRUE(store.Save());
    }
    auto dlg = Open();
    ClickRow(*dlg, 1);
    dlg->OnDelete();

    const QStringList entries = SelectorEntries(*dlg);
    ASSERT_EQ(entries.size(), 1 + 1000 + 1 + 1);
    EXPECT_EQ(entries[1000], "- c999");
    EXPECT_EQ(entries[1001], "(2 more categories not shown)");
    const QAbstractItemModel* pModel = dlg->m_cbCategory->model();
    EXPECT_FALSE(pModel->flags(pModel->index(1001, 0)) & Qt::ItemIsEnabled);
    EXPECT_EQ(entries[1002], "(Deleted Items)");
    ChooseView(*dlg, 1000);
    EXPECT_EQ(Rows(*dlg), QStringList({"c999|kept|999", "c999|gone|8"}));
    ChooseView(*dlg, 1001); // chosen all the same: a view of nothing
    EXPECT_EQ(Rows(*dlg), QStringList());
    ChooseView(*dlg, 1002);
    EXPECT_EQ(Rows(*dlg), QStringList({"c999|gone|8"}));
    ChooseView(*dlg, 0);
    EXPECT_EQ(Rows(*dlg), QStringList({"c999|kept|999", "c999|gone|8", "c1001|last|1001"}));

    dlg->GetMenu().FindItem(ID_FILE_SAVE)->trigger();
    ItemStore saved(DataPath());
    ASSERT_TRUE(saved.Load());
    EXPECT_EQ(saved.GetCategoryCount(), 1002);
    dlg->close();
}

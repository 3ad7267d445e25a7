// Done on the selected items: each with a repeat rule moves to the rule's next date after
// today, one without a rule loses its due date, one whose rule is not understood keeps it;
// Undo Done puts the dates back until the items change otherwise.
#include "MainWindowFixture.h"

#include "store/Dates.h"

#include <QStatusBar>

namespace
{
ItemRecord Due(const char* summary, int year, int month, int day, const char* repeat)
{
    FieldList fields;
    if (repeat)
        fields.push_back({QStringLiteral("Repeat"), QString::fromUtf8(repeat)});
    ItemRecord item = MakeItem(QStringLiteral("Periodical Chores"), QString::fromUtf8(summary),
                               std::move(fields));
    item.m_bHasNextDue = 1;
    item.m_tNextDue = FromLocal({year, month, day, 9, 0, 0});
    return item;
}

QString DueText(const ItemRecord& item)
{
    return item.m_bHasNextDue != 0 ? FormatDate(item.m_tNextDue, QStringLiteral("%Y-%m-%d %H:%M"))
                                   : QStringLiteral("none");
}

QStringList DueTexts(const CQuillkeeperDlg& dlg)
{
    QStringList texts;
    for (const ItemRecord& item : dlg.GetStore().m_items)
        texts << DueText(item);
    return texts;
}
} // namespace

TEST_F(MainWindowTest, DoneMovesRepeatingDatesOnAndUndoPutsThemBack)
{
    // Today is Saturday 2026-03-14.
    WriteDataFile({Due("water plants", 2026, 2, 21, "weekly"), Due("dentist", 2026, 3, 10, nullptr),
                   Due("odd rule", 2026, 3, 1, "now and then"),
                   Due("course", 2026, 3, 12, "daily until 2026-03-14"),
                   Due("rent", 2026, 4, 30, "monthly")});
    m_host.Answer(IDOK); // the items due soon, at start
    auto dlg = Open();
    const QStringList before = DueTexts(*dlg);
    QAction* pDone = dlg->GetMenu().FindItem(ID_EDIT_DONE);
    QAction* pUndo = dlg->GetMenu().FindItem(ID_EDIT_UNDO_DONE);
    ASSERT_TRUE(pDone && pUndo);
    EXPECT_FALSE(pUndo->isEnabled());

    dlg->OnSelectAll();
    pDone->trigger();
    EXPECT_EQ(DueTexts(*dlg), QStringList({"2026-03-21 09:00",    // Feb 28, Mar 7 and 14 passed
                                           "none",                // no rule: the date goes
                                           "2026-03-01 09:00",    // not understood: kept
                                           "none",                // past its end
                                           "2026-05-30 09:00"})); // done early: one step on
    EXPECT_EQ(dlg->GetStatusBar()->currentMessage(),
              "Done: 2 dates moved on, 3 passed over, 2 cleared. Rules not understood: 1.");
    EXPECT_TRUE(dlg->IsModified());
    EXPECT_TRUE(pUndo->isEnabled());

    pUndo->trigger();
    EXPECT_EQ(DueTexts(*dlg), before);
    EXPECT_FALSE(pUndo->isEnabled());

    // Another change of the items ends what Undo can put back.
    ClickRow(*dlg, 0);
    pDone->trigger();
    EXPECT_TRUE(pUndo->isEnabled());
    dlg->OnDelete();
    EXPECT_FALSE(pUndo->isEnabled());
    EXPECT_EQ(DueText(dlg->GetStore().GetItem(0)), "2026-03-21 09:00");

    // Saved as a data file holds it.
    ASSERT_TRUE(dlg->SaveStore());
    const std::vector<ItemRecord> saved = ReadDataFile();
    ASSERT_EQ(saved.size(), 4u); // the first one was deleted
    dlg->close();
}

TEST_F(MainWindowTest, TheNextDueColumnShowsAndSortsTheDatesAndMarksOverdueRows)
{
    // Today is 2026-03-14, 09:26 in Berlin.
    ItemRecord none = MakeItem(QStringLiteral("Reminders"), QStringLiteral("no date"));
    none.m_bHasNextDue = 0;
    none.m_tNextDue = FromLocal({2020, 1, 1, 0, 0, 0}); // left behind; not a date
    ItemRecord gone = Due("deleted, overdue", 2026, 1, 2, nullptr);
    WriteDataFile({Due("later", 2026, 5, 1, nullptr), none, Due("soon", 2026, 3, 16, nullptr),
                   Due("overdue", 2026, 3, 10, "weekly"), Due("this morning", 2026, 3, 14, nullptr),
                   gone});
    m_host.Answer(IDOK); // the items due soon, at start
    auto dlg = Open();
    ClickRow(*dlg, 5);
    dlg->OnDelete(); // marked deleted: it shows the deleted image and no overdue colour
    const QAbstractItemModel& model = dlg->GetListModel();
    EXPECT_EQ(model.headerData(CItemListModel::ColumnNextDue, Qt::Horizontal).toString(),
              "Next Due");

    // Each row as "summary date foreground tooltip", foreground "red" when it has one.
    const auto shown = [&]
    {
        QStringList rows;
        for (int r = 0; r < model.rowCount(); ++r)
        {
            const QModelIndex date = model.index(r, CItemListModel::ColumnNextDue);
            const bool bSummaryColoured =
                model.data(model.index(r, CItemListModel::ColumnSummary), Qt::ForegroundRole)
                    .isValid();
            EXPECT_EQ(bSummaryColoured, model.data(date, Qt::ForegroundRole).isValid())
                << "the whole row or none of it";
            rows << QStringLiteral("%1|%2|%3|%4")
                        .arg(model.data(model.index(r, 1)).toString(), model.data(date).toString(),
                             bSummaryColoured ? QStringLiteral("red") : QString(),
                             model.data(date, Qt::ToolTipRole).toString());
        }
        return rows.join(u'\n').toStdString();
    };
    EXPECT_EQ(shown(), "later|2026-May-01||\n"
                       "no date|||\n"
                       "soon|2026-Mar-16||Due soon\n"
                       "overdue|2026-Mar-10|red|Overdue\n"
                       // 09:00 today is past: overdue, as the next-due message says
                       "this morning|2026-Mar-14|red|Overdue\n"
                       "deleted, overdue|2026-Jan-02||");

    // The header sorts by the date, first ascending; an item without a date comes last either
    // way. The order is the store's, and no change to save.
    const QStringList ascending = {"deleted, overdue", "overdue", "this morning", "soon", "later",
                                   "no date"};
    const QStringList descending = {"later",  "soon", "this morning", "overdue", "deleted, overdue",
                                    "no date"};
    for (const QStringList* expected : {&ascending, &descending, &ascending})
    {
        ClickHeader(*dlg, CItemListModel::ColumnNextDue);
        QStringList summaries;
        for (const ItemRecord& item : dlg->GetStore().m_items)
            summaries << item.m_strSummary;
        EXPECT_EQ(summaries.join(u','), expected->join(u','));
        EXPECT_EQ(model.data(model.index(0, 1)).toString(), expected->front());
    }
    EXPECT_TRUE(dlg->IsModified()); // the delete above; the sorts themselves mark nothing

    // Done moves the overdue weekly item's row on at once: new date, no longer overdue.
    ClickRow(*dlg, 1);
    ASSERT_EQ(model.data(model.index(1, 1)).toString(), "overdue");
    dlg->GetMenu().FindItem(ID_EDIT_DONE)->trigger();
    EXPECT_EQ(QString::fromStdString(shown()).split(u'\n').at(1).toStdString(),
              "overdue|2026-Mar-17||Due soon");
    m_host.Answer(IDDONTSAVE);
    dlg->close();
}

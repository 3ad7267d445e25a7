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

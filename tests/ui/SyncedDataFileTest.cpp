// A data file that another program or machine replaces while the window has it open (a sync
// tool puts the other machine's save in place by a rename), and the conflict copies sync
// tools leave beside it.
#include "MainWindowFixture.h"

#include "store/StoreMerge.h"

#include <QDir>
#include <QLineEdit>
#include <QStatusBar>
#include <QTreeView>

namespace
{
const QString kPersonal = QStringLiteral("Username & Password");
const QString kChores = QStringLiteral("Periodical Chores");

ItemRecord Named(const char* summary, const QString& category = kPersonal)
{
    ItemRecord item = MakeItem(category, QString::fromUtf8(summary));
    // Items of one test told apart by created time too, as real ones are.
    item.m_tCreated += summary[0];
    return item;
}

// What a sync tool does: the other machine's file written beside and renamed into place.
void ReplaceByRename(const QString& strPath, const std::vector<ItemRecord>& items)
{
    const QString strIncoming =
        QFileInfo(strPath).dir().filePath(QStringLiteral(".syncthing.incoming.tmp"));
    ItemStore other(strIncoming);
    other.SetStockContent();
    other.m_items = items;
    ASSERT_TRUE(other.Save());
    ASSERT_TRUE(QFile::remove(strPath) || !QFile::exists(strPath));
    ASSERT_TRUE(QFile::rename(strIncoming, strPath));
}

QStringList Summaries(const std::vector<ItemRecord>& items)
{
    QStringList summaries;
    for (const ItemRecord& item : items)
        summaries << item.m_strSummary;
    return summaries;
}

QStringList StoreSummaries(const CQuillkeeperDlg& dlg)
{
    return Summaries(dlg.GetStore().m_items);
}

// Edits the summary of the item in that row as the user does.
void EditSummary(CScriptedHost& host, CQuillkeeperDlg& dlg, int nRow, const char* summary)
{
    dlg.m_listItems->selectionModel()->setCurrentIndex(dlg.GetListModel().index(nRow, 0),
                                                       QItemSelectionModel::ClearAndSelect |
                                                           QItemSelectionModel::Rows);
    host.Dialog(
        [summary](CDialog& d)
        {
            auto* pEdit = d.Item<QLineEdit>(IDC_SUMMARY);
            pEdit->setText(QString::fromUtf8(summary));
            Click(d, IDOK);
        });
    dlg.OnEdit();
}

QString StatusMessage(const CQuillkeeperDlg& dlg)
{
    return dlg.GetStatusBar()->currentMessage();
}
} // namespace

TEST_F(MainWindowTest, AChangeFromOutsideIsReloadedKeepingTheViewAndSelection)
{
    WriteDataFile({Named("alpha"), Named("bravo"), Named("chores", kChores), Named("delta")});
    auto dlg = Open();
    ChooseView(*dlg, 1); // "- Username & Password": alpha, bravo, delta
    ClickRow(*dlg, 1);   // bravo
    ASSERT_EQ(Rows(*dlg).size(), 3);

    // Another machine removed alpha and added echo.
    ReplaceByRename(DataPath(),
                    {Named("bravo"), Named("chores", kChores), Named("delta"), Named("echo")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return StoreSummaries(*dlg).contains("echo"); }, 3000));
    EXPECT_EQ(m_host.AskedSoFar().size(), 0u); // no box to close
    EXPECT_EQ(StatusMessage(*dlg),
              "The data file was changed by another program and has been reloaded.");
    EXPECT_FALSE(dlg->IsModified());
    EXPECT_EQ(dlg->m_cbCategory->currentText(), "- Username & Password");
    EXPECT_EQ(Rows(*dlg), QStringList({"Username & Password|bravo|0", "Username & Password|delta|0",
                                       "Username & Password|echo|0"}));
    EXPECT_EQ(dlg->GetSelectedRows(), std::vector<int>{0}); // bravo, where it is now

    // The window's own save is no change from outside.
    EditSummary(m_host, *dlg, 0, "bravo2");
    ASSERT_TRUE(dlg->SaveStore());
    QTest::qWait(400);
    dlg->CheckDataFile();
    EXPECT_TRUE(m_host.AskedSoFar().size() == 1u); // the edit dialog alone
    EXPECT_EQ(StoreSummaries(*dlg), QStringList({"bravo2", "chores", "delta", "echo"}));
    dlg->close();
}

// The question when this window has unsaved changes: found by the watch, or by the save itself
// right before its rename (nothing has noticed the change yet). Each answer, and what the
// data file holds after the save that follows.
TEST_F(MainWindowTest, AnOutsideChangeWithUnsavedChangesAsksMergeUseTheirsOrKeepMine)
{
    struct Case
    {
        int nAnswer;
        bool bFoundBySave;
        QStringList shown; // the store after the answer
        bool bModified;    // after the answer
        QStringList saved; // the data file once saved
    };
    const std::vector<Case> cases = {
        {IDMERGE, false, {"alpha2", "bravo", "charlie"}, true, {"alpha2", "bravo", "charlie"}},
        {IDMERGE, true, {"alpha2", "bravo", "charlie"}, true, {"alpha2", "bravo", "charlie"}},
        {IDUSETHEIRS, false, {"alpha", "bravo", "charlie"}, false, {"alpha", "bravo", "charlie"}},
        {IDUSETHEIRS, true, {"alpha", "bravo", "charlie"}, false, {"alpha", "bravo", "charlie"}},
        {IDKEEPMINE, false, {"alpha2", "bravo"}, true, {"alpha2", "bravo"}},
        {IDKEEPMINE, true, {"alpha2", "bravo"}, false, {"alpha2", "bravo"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "answer " << c.nAnswer << ", found by "
                                        << (c.bFoundBySave ? "the save" : "the watch"));
        m_host.Clear();
        WriteDataFile({Named("alpha"), Named("bravo")});
        auto dlg = Open();
        EditSummary(m_host, *dlg, 0, "alpha2");
        ASSERT_TRUE(dlg->IsModified());
        ReplaceByRename(DataPath(), {Named("alpha"), Named("bravo"), Named("charlie")});

        m_host.AnswerWith(
            [&](const MessageBoxRequest& box)
            {
                EXPECT_TRUE(box.strText.contains(QDir::toNativeSeparators(DataPath())));
                EXPECT_EQ(box.choices.size(), 3u);
                if (box.choices.size() == 3u)
                {
                    EXPECT_EQ(box.choices[0].strText, "&Merge");
                    EXPECT_EQ(box.choices[1].strText, "&Use theirs");
                    EXPECT_EQ(box.choices[2].strText, "&Keep mine");
                }
                EXPECT_EQ(box.nDefaultChoice, 0);
                return c.nAnswer;
            });
        if (c.bFoundBySave)
        {
            // The save stops before its rename; after a merge it says so and waits.
            if (c.nAnswer == IDMERGE)
                m_host.Answer(IDOK);
            EXPECT_EQ(dlg->SaveStore(), c.nAnswer != IDMERGE);
        }
        else
        {
            ASSERT_TRUE(QTest::qWaitFor([&] { return m_host.ScriptDone(); }, 3000));
        }
        EXPECT_TRUE(m_host.ScriptDone());
        EXPECT_EQ(StoreSummaries(*dlg), c.shown);
        EXPECT_EQ(dlg->IsModified(), c.bModified);
        if (dlg->IsModified())
        {
            EXPECT_TRUE(dlg->SaveStore());
        }
        EXPECT_EQ(Summaries(ReadDataFile()), c.saved);
        dlg->close();
    }
}

// Theirs edited an item that this window deleted: the edit wins, and is listed for review.
TEST_F(MainWindowTest, AMergeListsTheItemsBothSidesChangedInTheFoundView)
{
    WriteDataFile({Named("alpha"), Named("bravo"), Named("charlie")});
    auto dlg = Open();
    ClickRow(*dlg, 1);
    dlg->OnDelete(); // bravo, marked
    EditSummary(m_host, *dlg, 2, "charlie (mine)");
    std::vector<ItemRecord> theirs = {Named("alpha"), Named("bravo"), Named("charlie")};
    theirs[1].m_strSummary = "bravo (theirs)";
    theirs[2].m_strSummary = "charlie (theirs)";
    ReplaceByRename(DataPath(), theirs);
    m_host.Answer(IDMERGE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_host.ScriptDone(); }, 3000));

    EXPECT_EQ(dlg->m_cbCategory->currentText(), "(Found Items)");
    EXPECT_EQ(Rows(*dlg), QStringList({"Username & Password|bravo (theirs)|0",
                                       "Username & Password|charlie (theirs)|0",
                                       "Username & Password|charlie (mine)|0"}));
    EXPECT_TRUE(StatusMessage(*dlg).contains("items changed on both sides: 3,"));
    EXPECT_TRUE(dlg->IsModified());
    ASSERT_TRUE(dlg->SaveStore());
    EXPECT_EQ(Summaries(ReadDataFile()),
              QStringList({"alpha", "bravo (theirs)", "charlie (theirs)", "charlie (mine)"}));
    dlg->close();
}

// A conflict copy beside the data file is offered once per start; its items that are not shown
// are added and listed; once they are saved, the copy goes when the user says so.
TEST_F(MainWindowTest, AConflictCopyIsOfferedMergedAndRemovedOnlyWhenAsked)
{
    WriteDataFile({Named("alpha"), Named("bravo")});
    const QFileInfo data(DataPath());
    const QString strCopy =
        m_dir.filePath(data.completeBaseName() +
                       QStringLiteral(".sync-conflict-20261216-101010-ABCDEFG.") + data.suffix());
    {
        ItemStore copy(strCopy);
        copy.SetStockContent();
        copy.m_items = {Named("alpha"), Named("charlie"), Named("bravo")};
        ASSERT_TRUE(copy.Save());
    }
    ASSERT_EQ(FindConflictCopies(DataPath()), QStringList{strCopy});

    // Left at the first start: not offered again while the window is open.
    m_host.AnswerWith(
        [&](const MessageBoxRequest& box)
        {
            EXPECT_TRUE(box.strText.contains(QDir::toNativeSeparators(strCopy)));
            return IDNO;
        });
    {
        auto dlg = Open();
        EXPECT_TRUE(m_host.ScriptDone());
        dlg->CheckDataFile();
        EXPECT_EQ(m_host.AskedSoFar().size(), 1u);
        EXPECT_FALSE(dlg->IsModified());
        dlg->close();
    }
    EXPECT_TRUE(QFile::exists(strCopy));

    // Merged at the next: charlie is added and listed; the save asks about the copy.
    m_host.Clear();
    m_host.Answer(IDYES);
    auto dlg = Open();
    EXPECT_TRUE(m_host.ScriptDone());
    EXPECT_TRUE(dlg->IsModified());
    EXPECT_EQ(dlg->m_cbCategory->currentText(), "(Found Items)");
    EXPECT_EQ(Rows(*dlg), QStringList({"Username & Password|charlie|0"}));
    m_host.AnswerWith(
        [&](const MessageBoxRequest& box)
        {
            EXPECT_TRUE(box.strText.contains("Remove the copy?"));
            return IDYES;
        });
    ASSERT_TRUE(dlg->SaveStore());
    EXPECT_TRUE(m_host.ScriptDone());
    EXPECT_FALSE(QFile::exists(strCopy));
    EXPECT_EQ(Summaries(ReadDataFile()), QStringList({"alpha", "bravo", "charlie"}));
    dlg->close();
}

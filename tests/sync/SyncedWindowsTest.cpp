// Two windows of the program, each on its own side of a folder that two real Syncthing
// instances share, as on two machines: a change saved on one side reaches the other window,
// which takes it in without losing its own.
#include "SyncthingPair.h"

#include "tests/ui/ScriptedHost.h"

#include "app/AppInfo.h"
#include "app/AppSettings.h"
#include "res/Resource.h"
#include "store/StoreMerge.h"
#include "ui/MessageBox.h"
#include "ui/QuillkeeperDlg.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <memory>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Side = SyncthingPair::Side;

namespace
{

const QString kCategory = QStringLiteral("Username & Password");

ItemRecord Named(const char* summary)
{
    ItemRecord item;
    item.m_strCategory = kCategory;
    item.m_strSummary = QString::fromUtf8(summary);
    item.m_tCreated = 1'773'000'000 + summary[0];
    return item;
}

QStringList Summaries(const ItemStore& store)
{
    QStringList summaries;
    for (const ItemRecord& item : store.m_items)
        summaries << item.m_strSummary;
    return summaries;
}

QStringList FileSummaries(const QString& strPath)
{
    ItemStore store(strPath);
    try
    {
        if (!store.Load())
            return {QStringLiteral("(no file)")};
    }
    catch (...)
    {
        return {QStringLiteral("(unreadable)")};
    }
    return Summaries(store);
}

void SelectRow(CQuillkeeperDlg& dlg, int nRow)
{
    dlg.m_listItems->selectionModel()->setCurrentIndex(dlg.GetListModel().index(nRow, 0),
                                                       QItemSelectionModel::ClearAndSelect |
                                                           QItemSelectionModel::Rows);
}

// The item editor, as the user fills it in: the summary typed, OK pressed.
void TypeSummary(CScriptedHost& host, const char* summary)
{
    host.Dialog(
        [summary](CDialog& d)
        {
            d.Item<QLineEdit>(IDC_SUMMARY)->setText(QString::fromUtf8(summary));
            Click(d, IDOK);
        });
}

class SyncedWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto start = Clock::now();
        ASSERT_NO_FATAL_FAILURE(m_pair.Start());
        ReportTiming("start and first sync", start);
        // The data file both sides start from, synced.
        ItemStore store(DataPath(Side::A));
        store.SetStockContent();
        store.m_items = {Named("alpha"), Named("bravo")};
        ASSERT_TRUE(store.Save());
        ASSERT_TRUE(m_pair.WaitInSync(20s)) << m_pair.LogTail(Side::B).toStdString();
        m_settings.WriteWindowPosition(QPoint(0, 0));
    }

    void TearDown() override
    {
        for (auto& pDlg : m_windows)
        {
            if (pDlg)
            {
                m_host.Clear();
                m_host.Answer(IDDONTSAVE);
                pDlg->close();
                pDlg.reset();
            }
        }
        m_host.Clear();
        m_pair.Stop();
    }

    QString DataPath(Side side) const
    {
        return m_pair.Folder(side) + QLatin1Char('/') + DataFileName();
    }

    // The window of one side, as that machine's program starts on its folder.
    CQuillkeeperDlg& Open(Side side)
    {
        m_settings.WriteDataLocationOption(1);
        m_settings.WriteDataLocationPath(m_pair.Folder(side));
        auto& pDlg = m_windows[side == Side::A ? 0 : 1];
        pDlg = std::make_unique<CQuillkeeperDlg>();
        EXPECT_TRUE(pDlg->Create());
        pDlg->show();
        return *pDlg;
    }

    // Runs the windows' events until done, or the time is up.
    static bool Pump(const std::function<bool()>& done, std::chrono::milliseconds timeout)
    {
        return QTest::qWaitFor(done, static_cast<int>(timeout.count()));
    }

    // Both folders in sync, with events of the windows run meanwhile.
    ::testing::AssertionResult PumpInSync(std::chrono::milliseconds timeout)
    {
        const auto deadline = Clock::now() + timeout;
        for (;;)
        {
            QTest::qWait(100);
            auto result = m_pair.WaitInSync(200ms);
            if (result || Clock::now() >= deadline)
                return result;
        }
    }

    SyncthingPair m_pair;
    AppSettings m_settings;
    CScriptedHost m_host;
    std::unique_ptr<CQuillkeeperDlg> m_windows[2];
};

// A adds and saves while B has an unsaved edit of another item: B is asked, merges and saves;
// both sides end with both changes and no conflict copy.
TEST_F(SyncedWindowsTest, AnAddOnOneSideMergesWithAnUnsavedEditOnTheOther)
{
    CQuillkeeperDlg& a = Open(Side::A);
    CQuillkeeperDlg& b = Open(Side::B);
    SelectRow(b, 1);
    TypeSummary(m_host, "bravo (edited on B)");
    b.OnEdit();
    ASSERT_TRUE(b.IsModified());

    TypeSummary(m_host, "charlie (added on A)");
    a.OnAdd();
    const auto start = Clock::now();
    ASSERT_TRUE(a.SaveStore());
    m_host.AnswerWith(
        [&](const MessageBoxRequest& box)
        {
            EXPECT_TRUE(box.strText.contains(QDir::toNativeSeparators(DataPath(Side::B))));
            return IDMERGE;
        });
    ASSERT_TRUE(Pump([&] { return m_host.ScriptDone(); }, 30s))
        << m_pair.LogTail(Side::B).toStdString();
    ReportTiming("A's save reached B's window", start);
    EXPECT_EQ(Summaries(b.GetStore()),
              QStringList({"alpha", "bravo (edited on B)", "charlie (added on A)"}));
    ASSERT_TRUE(b.SaveStore());

    ASSERT_TRUE(PumpInSync(30s));
    const QStringList both = {"alpha", "bravo (edited on B)", "charlie (added on A)"};
    EXPECT_EQ(FileSummaries(DataPath(Side::A)), both);
    EXPECT_EQ(FileSummaries(DataPath(Side::B)), both);
    // A had nothing unsaved: B's save is simply reloaded there.
    ASSERT_TRUE(Pump([&] { return Summaries(a.GetStore()) == both; }, 10s));
    EXPECT_FALSE(a.IsModified());
    EXPECT_TRUE(FindConflictCopies(DataPath(Side::A)).isEmpty());
    EXPECT_TRUE(FindConflictCopies(DataPath(Side::B)).isEmpty());
    ReportTiming("scenario", start);
}

// A edits an item while B deletes it: the edit wins on both sides, and B lists it for review.
TEST_F(SyncedWindowsTest, AnEditOnOneSideOutlivesADeleteOnTheOther)
{
    CQuillkeeperDlg& a = Open(Side::A);
    CQuillkeeperDlg& b = Open(Side::B);
    SelectRow(b, 0);
    b.OnDelete(); // alpha, marked
    ASSERT_TRUE(b.IsModified());

    SelectRow(a, 0);
    TypeSummary(m_host, "alpha (edited on A)");
    a.OnEdit();
    const auto start = Clock::now();
    ASSERT_TRUE(a.SaveStore());
    m_host.Answer(IDMERGE);
    ASSERT_TRUE(Pump([&] { return m_host.ScriptDone(); }, 30s))
        << m_pair.LogTail(Side::B).toStdString();
    EXPECT_EQ(b.m_cbCategory->currentText(), "(Found Items)");
    ASSERT_EQ(b.GetListModel().GetRowCount(), 1);
    EXPECT_EQ(b.GetListModel().GetRow(0).strSummary, "alpha (edited on A)");
    ASSERT_TRUE(b.SaveStore());

    ASSERT_TRUE(PumpInSync(30s));
    const QStringList kept = {"alpha (edited on A)", "bravo"};
    EXPECT_EQ(FileSummaries(DataPath(Side::A)), kept);
    EXPECT_EQ(FileSummaries(DataPath(Side::B)), kept);
    EXPECT_EQ(Summaries(a.GetStore()), kept);
    EXPECT_FALSE(a.IsModified());
    ReportTiming("scenario", start);
}

// The link is down while both sides save; when it is back Syncthing keeps one side's file and
// the other's as a conflict copy. The window finds the copy, merges it, and after the save and
// the user's yes the copy is gone on both sides.
TEST_F(SyncedWindowsTest, AConflictCopyMadeWhileApartIsMergedAndRemovedOnBothSides)
{
    CQuillkeeperDlg& a = Open(Side::A);
    m_pair.Pause(Side::B);
    ASSERT_TRUE(m_pair.WaitConnected(false, 10s));

    TypeSummary(m_host, "charlie (added on A)");
    a.OnAdd();
    ASSERT_TRUE(a.SaveStore());
    // B's machine saves later (its file is the newer one); its program has ended since.
    QTest::qWait(50);
    {
        ItemStore b(DataPath(Side::B));
        ASSERT_TRUE(b.Load());
        b.AddItem(Named("delta (added on B)"));
        ASSERT_TRUE(b.Save());
    }
    m_pair.Scan(Side::A);
    m_pair.Scan(Side::B);

    m_host.AnswerWith(
        [](const MessageBoxRequest& box)
        {
            EXPECT_TRUE(box.strText.contains(".sync-conflict-"));
            return IDYES;
        });
    const auto start = Clock::now();
    m_pair.Resume(Side::B);
    ASSERT_TRUE(Pump([&] { return m_host.ScriptDone(); }, 60s))
        << m_pair.LogTail(Side::A).toStdString();
    ReportTiming("conflict copy offered", start);
    const QStringList all = {"alpha", "bravo", "delta (added on B)", "charlie (added on A)"};
    EXPECT_EQ(Summaries(a.GetStore()), all);
    EXPECT_EQ(a.m_cbCategory->currentText(), "(Found Items)");

    m_host.AnswerWith(
        [](const MessageBoxRequest& box)
        {
            EXPECT_TRUE(box.strText.contains("Remove the copy?"));
            return IDYES;
        });
    ASSERT_TRUE(a.SaveStore());
    EXPECT_TRUE(m_host.ScriptDone());
    ASSERT_TRUE(PumpInSync(30s));
    EXPECT_TRUE(FindConflictCopies(DataPath(Side::A)).isEmpty());
    EXPECT_TRUE(FindConflictCopies(DataPath(Side::B)).isEmpty());
    EXPECT_EQ(FileSummaries(DataPath(Side::B)), all);
    ReportTiming("scenario", start);
}

} // namespace

// The window over a data file that is cut short or that its owner made read-only.
#include "MainWindowFixture.h"
#include "tests/store/TempDir.h"

#include <QFile>

#include <sys/stat.h>

namespace
{
const QStringList kStockEntries = {
    "All",     "- Username & Password", "- Periodical Chores", "- Credit Card", "- Reminder",
    "- Other", "(Deleted Items)"};
} // namespace

// A cut file starts, and reverts, with the items it held in full, and with the stock
// categories when the list was never reached: no blank item, no empty selector, and a save
// writes nothing the file did not hold.
TEST_F(MainWindowTest, ACutDataFileGivesOnlyWhatWasReadInFull)
{
    const std::vector<ItemRecord> items = {MakeItem("Reminder", "one"), MakeItem("Other", "two")};
    WriteDataFile(items);
    const QByteArray whole = ReadAll(DataPath());
    // Where the elements end: a store without categories and settings ends in 32 bytes.
    auto itemsEnd = [](std::vector<ItemRecord> some)
    {
        ItemStore store(QString{});
        store.m_items = std::move(some);
        return store.Serialize().size() - 32;
    };
    const qint64 firstItemEnd = itemsEnd({items[0]});
    qint64 categoriesEnd = itemsEnd(items) + 4;
    for (const QString& name : StockCategories())
        categoriesEnd += 4 + 2 * name.size();

    struct Case
    {
        const char* where;
        qint64 cut;
        QStringList rows;
        QStringList entries;
    } const cases[] = {
        {"inside the second item", firstItemEnd + 20, {"Reminder|one|3"}, kStockEntries},
        {"inside the third category name",
         itemsEnd(items) + 4 + 42 + 38 + 10,
         {"Reminder|one|0", "Other|two|0"},
         {"All", "- Username & Password", "- Periodical Chores", "(Deleted Items)"}},
        {"inside the Text Me settings",
         categoriesEnd + 6,
         {"Reminder|one|3", "Other|two|4"},
         kStockEntries},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.where);
        WriteAll(DataPath(), whole.left(c.cut));
        m_host.Answer(IDOK);
        auto dlg = Open();
        ASSERT_EQ(m_host.MessageTexts().size(), 1u);
        EXPECT_TRUE(m_host.MessageTexts()[0].contains("could not be read to its end"));
        EXPECT_EQ(Rows(*dlg), c.rows);
        EXPECT_EQ(SelectorEntries(*dlg), c.entries);

        dlg->OnSave();
        ItemStore saved(DataPath());
        EXPECT_TRUE(saved.Load());
        EXPECT_EQ(saved.GetItemCount(), c.rows.size());
        EXPECT_EQ(saved.GetCategoryCount(), c.entries.size() - 2);

        // A revert to the cut file drops what the window held beyond it.
        WriteAll(DataPath(), whole);
        m_host.Answer(IDOK);
        dlg->OnRevert();
        ASSERT_EQ(Rows(*dlg).size(), 2);
        WriteAll(DataPath(), whole.left(c.cut));
        m_host.Answer(IDOK).Answer(IDOK);
        dlg->OnRevert();
        EXPECT_EQ(m_host.MessageTexts().size(), 4u);
        EXPECT_EQ(Rows(*dlg), c.rows);
        EXPECT_EQ(SelectorEntries(*dlg), c.entries);

        dlg->close();
        EXPECT_TRUE(m_host.ScriptDone());
        m_host.Clear();
    }
}

// A read-only data file is not replaced, also for root: the save fails with the access
// message and the window keeps the changes.
TEST_F(MainWindowTest, AReadOnlyDataFileIsNotReplaced)
{
    WriteDataFile({MakeItem("Reminder", "one")});
    const QByteArray before = ReadAll(DataPath());
    ASSERT_EQ(::chmod(QFile::encodeName(DataPath()).constData(), 0444), 0);
    auto dlg = Open();
    dlg->OnDuplicate();
    ASSERT_TRUE(dlg->IsModified());

    m_host.Answer(IDOK);
    dlg->OnSave();
    ASSERT_EQ(m_host.MessageTexts().size(), 1u);
    EXPECT_EQ(
        m_host.MessageTexts()[0],
        QStringLiteral("Access to %1 was denied.\n\nThe changes were not saved.").arg(DataPath()));
    EXPECT_TRUE(dlg->IsModified());
    EXPECT_EQ(ReadAll(DataPath()), before);
    struct stat st = {};
    ASSERT_EQ(::stat(QFile::encodeName(DataPath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);

    // Closing asks to save, fails the same way and keeps the window.
    m_host.Answer(IDSAVE).Answer(IDOK);
    dlg->close();
    EXPECT_FALSE(dlg->HasEnded());
    m_host.Answer(IDDONTSAVE);
    dlg->close();
    EXPECT_TRUE(dlg->HasEnded());
}

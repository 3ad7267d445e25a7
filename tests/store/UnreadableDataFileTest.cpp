// A data file that is there but cannot be read is no missing file: the load says why, with
// the path, and leaves the store as it was; no save replaces it. Only a missing file gives the
// stock content and is made by the next save.
#include "DataFilePlaces.h"
#include "store/ItemStore.h"

#include <gtest/gtest.h>

namespace
{
using places::Case;
using places::Kind;

class UnreadableDataFile : public ::testing::TestWithParam<Case>
{
};

// The data file of two items that the file cases hold.
QByteArray TwoItems()
{
    ItemStore store(QString{});
    store.SetStockContent();
    for (const char* summary : {"one", "two"})
    {
        ItemRecord item;
        item.m_strCategory = QStringLiteral("Reminder");
        item.m_strSummary = QString::fromLatin1(summary);
        store.AddItem(item);
    }
    return store.Serialize();
}

TEST_P(UnreadableDataFile, LoadSaysWhyAndNoSaveReplacesIt)
{
    const Case& c = GetParam();
    if (const QString why = places::SkipReason(c); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    if (const QString why = places::ChildProcessSkipReason(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const places::Place place(c, QStringLiteral("Quillkeeper.dat"), TwoItems());
    ASSERT_TRUE(place.IsMade());
    const places::State before = place.Now();

    const places::Run run =
        places::RunAs(c, QStringLiteral(QK_DATA_FILE_PROBE), {place.DataPath()});
    ASSERT_EQ(run.nStatus, 0) << run.err.toStdString();
    const QStringList lines = QString::fromUtf8(run.out).split(QLatin1Char('\n'));
    if (c.kind == Kind::Missing)
    {
        EXPECT_EQ(lines, QStringList({"load: missing", "after: stock", "scan: missing",
                                      "save: saved", ""}));
        ItemStore saved(place.DataPath());
        ASSERT_TRUE(saved.Load());
        EXPECT_EQ(saved.GetItemCount(), 1);
        return;
    }
    const QString said = QStringLiteral("%1: %2").arg(place.DataPath(), QLatin1String(c.reason));
    const QString refusal = QString::fromLatin1(c.refusal).arg(place.DataPath());
    EXPECT_EQ(lines, QStringList({"load: unreadable: " + said, "after: kept",
                                  "scan: unreadable: " + said, "save: refused: " + refusal, ""}));
    // Not a byte, its inode, mode or owner changed, and nothing was put beside it.
    EXPECT_EQ(place.Now(), before);
}

// A link to itself is no missing file either, though nothing can be read through it: the
// save that would put a file in its place says so instead.
TEST(UnreadableDataFileLink, ALoopOfLinksIsNotReplaced)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quillkeeper.dat"));
    ASSERT_EQ(::symlink(QFile::encodeName(path).constData(), QFile::encodeName(path).constData()),
              0);
    ItemStore store(path);
    try
    {
        store.Load();
        ADD_FAILURE() << "loaded";
    }
    catch (const DataFileOpenError& e)
    {
        EXPECT_EQ(e.GetReason(), QStringLiteral("Too many levels of symbolic links"));
    }
    QString error;
    EXPECT_FALSE(store.Save(&error));
    EXPECT_EQ(error, QStringLiteral("All or part of the path %1 is invalid.").arg(path));
    EXPECT_EQ(QFile::symLinkTarget(path), path);
}

INSTANTIATE_TEST_SUITE_P(EveryPlace, UnreadableDataFile, ::testing::ValuesIn(places::kCases),
                         places::CaseName);
} // namespace

// Export files: their bytes, their mode, and the two kinds of failure.
#include "render/Export.h"
#include "render/HtmlRender.h"
#include "render/PageOutput.h"
#include "render/TextRender.h"
#include "store/Dates.h"
#include "store/ItemStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>

namespace
{
// Runs ExportStore and ExportItems against real files in a temporary folder and checks the bytes,
// the permission bits, and the returned status and message. Expected bytes come from golden files
// under QK_TEST_DATA_DIR or from a page put together in memory with the item writers. SampleStore
// feeds the golden comparisons, so changing its items or their order means changing those files
// too. Failures are provoked in two ways: paths that cannot be opened for writing must give
// CannotCreate, and targets that run out of room must give WriteError.
QByteArray ReadAll(const QString& strPath)
{
    QFile file(strPath);
    // The marker keeps a missing file apart from an empty one, which some tests expect as
    // QByteArray().
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

mode_t ModeOf(const QString& strPath)
{
    // Zeroed so that a failed stat yields mode 0, which cannot pass for the expected 0600.
    struct stat st
    {
    };
    ::stat(QFile::encodeName(strPath).constData(), &st);
    // Drops the file type and keeps the permission, setuid, setgid and sticky bits: 0100600
    // becomes 0600.
    return st.st_mode & 07777;
}

// Items of two categories, in an order no sort would give, one of them marked deleted.
ItemStore SampleStore()
{
    // The braces matter: with QString() this line would declare a function instead of a store.
    ItemStore store(QString{});
    store.SetCategories({QStringLiteral("Personal"), QStringLiteral("Work")});

    ItemRecord bank;
    bank.m_strCategory = QStringLiteral("Personal");
    bank.m_strSummary = QString::fromUtf8("Bank & Caf\xC3\xA9");
    bank.m_bHasNextDue = 1;
    bank.m_tNextDue = FromLocal({2011, 1, 5, 12, 0, 0});
    // Covers a URL without a scheme, characters special in HTML (&, <, > and a quote) and two
    // fields with empty values.
    bank.m_fields = {{QStringLiteral("URL"), QStringLiteral("bank.example/login?a=1&b=2")},
                     {QStringLiteral("Username"), QStringLiteral("joe")},
                     {QStringLiteral("Password"), QStringLiteral("p<w>\"d")},
                     {QStringLiteral("Repeat"), QString()},
                     {QStringLiteral("Other"), QString()}};
    bank.m_strDescription = QStringLiteral("Branch on Main St.\r\nAsk for Ann");
    store.AddItem(bank);

    ItemRecord old;
    old.m_bDeleted = 1;
    old.m_strCategory = QStringLiteral("Work");
    old.m_strSummary = QStringLiteral("Old badge");
    old.m_fields = {{QStringLiteral("Number"), QStringLiteral("4711")}};
    store.AddItem(old);

    ItemRecord site;
    site.m_strCategory = QStringLiteral("Personal");
    site.m_strSummary = QStringLiteral("Forum");
    site.m_fields = {{QStringLiteral("URL"), QStringLiteral("HTTPS://forum.example/")}};
    store.AddItem(site);
    return store;
}

struct ExportTest : ::testing::Test
{
    // The framework builds a new fixture for each test, so no test sees another's files; the
    // folder goes with the fixture.
    QTemporaryDir dir;
    QString Path(const QString& strName) const { return dir.filePath(strName); }
};
} // namespace

TEST_F(ExportTest, WritesGoldenFilesOwnerOnly)
{
    const ItemStore store = SampleStore();
    struct Case
    {
        ExportFormat format;
        const char* golden;
    };
    for (const Case& c :
         {Case{ExportFormat::Html, "export.htm"}, Case{ExportFormat::Text, "export.txt"}})
    {
        SCOPED_TRACE(c.golden);
        // An existing, longer, world-readable file is replaced whole and made private.
        const QString path = Path(QString::fromLatin1(c.golden));
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(100000, 'x'));
        // Closed before the export so that no buffered x can reach the file after it.
        old.close();
        // Set explicitly because a strict umask, such as 077, would have created the file as 0600
        // already, and the mode check below would prove nothing.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);

        const ExportResult result = ExportStore(store, path, c.format);
        EXPECT_TRUE(result.Succeeded());
        EXPECT_EQ(result.m_status, ExportResult::Status::Written);
        EXPECT_TRUE(result.m_strMessage.isEmpty());
        EXPECT_EQ(ReadAll(path), ReadAll(QStringLiteral(QK_TEST_DATA_DIR "/render/") +
                                         QString::fromLatin1(c.golden)));
        EXPECT_EQ(ModeOf(path), 0600u);
    }
}

// Items picked by index, in the order given: every index in stored order gives the whole
// export's golden bytes; others the page head, those items' parts, the tail.
TEST_F(ExportTest, ChosenItemsInTheOrderGiven)
{
    const ItemStore store = SampleStore();
    // Uses the same item writers as a reference, so it checks choice and order, while the golden
    // files check the writers' output. For an empty list it gives head plus tail in HTML and no
    // bytes in text.
    const auto page = [&store](ExportFormat format, const std::vector<int>& items)
    {
        CMemoryOutput out;
        if (format == ExportFormat::Html)
            out.Write(HtmlPageHead);
        for (int nItem : items)
        {
            if (format == ExportFormat::Html)
                WriteItemHtml(out, store.GetItem(nItem), false);
            else
                WriteItemText(out, store.GetItem(nItem));
        }
        if (format == ExportFormat::Html)
            out.Write(HtmlPageTail);
        return out.GetBytes();
    };
    for (ExportFormat format : {ExportFormat::Html, ExportFormat::Text})
    {
        const bool bHtml = format == ExportFormat::Html;
        SCOPED_TRACE(bHtml ? "html" : "text");
        const QString path = Path(bHtml ? "chosen.htm" : "chosen.txt");
        ASSERT_TRUE(ExportItems(store, {0, 1, 2}, path, format).Succeeded());
        EXPECT_EQ(ReadAll(path), ReadAll(QStringLiteral(QK_TEST_DATA_DIR "/render/export.") +
                                         (bHtml ? "htm" : "txt")));
        // Each round writes over the previous export at the same path, so bytes left from a longer
        // one would break the comparison.
        for (const std::vector<int>& items : {std::vector<int>{2, 0}, {1}, {}})
        {
            ASSERT_TRUE(ExportItems(store, items, path, format).Succeeded());
            EXPECT_EQ(ReadAll(path), page(format, items)) << items.size();
            EXPECT_EQ(ModeOf(path), 0600u);
        }
    }
    // Never over the store's own data file, whichever items.
    ItemStore bound(Path("Quillkeeper.dat"));
    ASSERT_TRUE(bound.Save());
    // Taken before the refused export, to show that the refusal comes before anything is
    // truncated.
    const QByteArray data = ReadAll(Path("Quillkeeper.dat"));
    EXPECT_EQ(ExportItems(bound, {}, Path("Quillkeeper.dat"), ExportFormat::Text).m_status,
              ExportResult::Status::CannotCreate);
    EXPECT_EQ(ReadAll(Path("Quillkeeper.dat")), data);
}

TEST_F(ExportTest, EmptyStore)
{
    const ItemStore store(QString{});
    ASSERT_TRUE(ExportStore(store, Path("empty.htm"), ExportFormat::Html).Succeeded());
    ASSERT_TRUE(ExportStore(store, Path("empty.txt"), ExportFormat::Text).Succeeded());

    const QByteArray html = ReadAll(Path("empty.htm"));
    // Pins the combined length of head and tail; the next comparison uses the constants themselves
    // and would follow a change in them.
    EXPECT_EQ(html.size(), 172);
    EXPECT_EQ(html.toStdString(), std::string(HtmlPageHead) + std::string(HtmlPageTail));
    EXPECT_TRUE(QFile::exists(Path("empty.txt")));
    EXPECT_EQ(ReadAll(Path("empty.txt")), QByteArray());
    EXPECT_EQ(ModeOf(Path("empty.txt")), 0600u);
}

TEST_F(ExportTest, PathThatCannotBeCreated)
{
    QFile plain(Path("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    // A named pipe nobody reads: refused at once rather than waiting for a reader.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe")).constData(), 0600), 0);

    const ItemStore store = SampleStore();
    // In turn: a regular file used as a folder, a folder itself, a missing parent, the pipe and an
    // empty path.
    for (const QString& path :
         {Path("plain/below.htm"), Path("folder"), Path("missing/x.htm"), Path("pipe"), QString()})
    {
        for (ExportFormat format : {ExportFormat::Html, ExportFormat::Text})
        {
            SCOPED_TRACE(path.toStdString());
            const ExportResult result = ExportStore(store, path, format);
            EXPECT_FALSE(result.Succeeded());
            EXPECT_EQ(result.m_status, ExportResult::Status::CannotCreate);
            EXPECT_EQ(result.m_strMessage,
                      QStringLiteral("Error occurred. [Failed to create file]"));
        }
    }
    EXPECT_EQ(ReadAll(Path("plain")), QByteArray());
    EXPECT_TRUE(QFileInfo(Path("folder")).isDir());
}

// A device that takes no byte: created, then every write fails; its mode is left alone.
TEST_F(ExportTest, WriteErrorOnDevFull)
{
    const QString path = QStringLiteral("/dev/full");
    if (!QFile::exists(path))
        GTEST_SKIP() << "no /dev/full";
    // Root could change the device node's mode for the whole machine, so the mode is noted first
    // and compared at the end.
    const mode_t mode = ModeOf(path);
    for (ExportFormat format : {ExportFormat::Html, ExportFormat::Text})
    {
        const ExportResult result = ExportStore(SampleStore(), path, format);
        EXPECT_FALSE(result.Succeeded());
        EXPECT_EQ(result.m_status, ExportResult::Status::WriteError);
        EXPECT_EQ(result.m_strMessage, QStringLiteral("Disk full while accessing /dev/full."));
    }
    EXPECT_EQ(ModeOf(path), mode);
}

// A real file system that fills up part way: the failure is reported, the part stays.
TEST_F(ExportTest, WriteErrorOnFullFileSystem)
{
    const QString mountPoint = Path("small");
    ASSERT_TRUE(QDir(dir.path()).mkdir("small"));
    if (::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    // Declared only after the mount succeeded. Its destructor runs on every later way out, before
    // the fixture removes the temporary folder, and MNT_DETACH works even while a file there is
    // still open.
    struct Unmount
    {
        QByteArray at;
        ~Unmount() { ::umount2(at.constData(), MNT_DETACH); }
    } unmount{QFile::encodeName(mountPoint)};

    ItemStore store(QString{});
    ItemRecord item;
    // 300 items of 1,000 characters make at least 300,000 bytes, well over the 65,536 the mount
    // holds.
    item.m_strSummary = QString(1000, QChar(u'x'));
    for (int i = 0; i < 300; ++i)
        store.AddItem(item); // about 300 KB in either format

    for (ExportFormat format : {ExportFormat::Html, ExportFormat::Text})
    {
        const QString path = mountPoint + (format == ExportFormat::Html ? "/big.htm" : "/big.txt");
        const ExportResult result = ExportStore(store, path, format);
        EXPECT_EQ(result.m_status, ExportResult::Status::WriteError);
        EXPECT_EQ(result.m_strMessage, QStringLiteral("Disk full while accessing %1.").arg(path));
        const qint64 nSize = QFileInfo(path).size();
        // Above zero shows that the written part was kept; below 300,000, the size of the
        // summaries alone, shows that it was cut short.
        EXPECT_GT(nSize, 0);
        EXPECT_LT(nSize, 300000);
        // Frees the space for the next format, which would otherwise start on a full file system
        // and might write nothing, failing the check for a size above zero.
        QFile::remove(path);
    }
}

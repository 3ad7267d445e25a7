// Copies kept beside the data file: never over anything that is there, holes kept, no copy
// twice, none that would fill the disk.
#include "TempDir.h"

#include "store/KeptCopy.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Writes bytes at offset into path, created or extended as needed; its size becomes nSize.
void WriteSparse(const QString& path, off_t nSize,
                 const std::vector<std::pair<off_t, QByteArray>>& parts)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    for (const auto& [offset, bytes] : parts)
        ASSERT_EQ(::pwrite(fd, bytes.constData(), static_cast<size_t>(bytes.size()), offset),
                  bytes.size());
    ASSERT_EQ(::ftruncate(fd, nSize), 0);
    ::close(fd);
}

// The temporaries a write leaves behind: none, once it has ended.
QStringList Temporaries(const QString& folder)
{
    return QDir(folder)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System)
        .filter(".saving-");
}

int WriteText(int fd, const char* text)
{
    return ::write(fd, text, std::strlen(text)) < 0 ? errno : 0;
}

} // namespace

// What is at the base name from an earlier run, or planted there, is left as it is: the copy
// takes the next free name, readable by its owner only.
TEST(KeptCopy, ANewCopyTakesTheFirstFreeNameAndNeverFollowsALink)
{
    struct Case
    {
        const char* what;
        std::function<void(const QString& base, const QString& elsewhere)> plant;
        const char* expected; // the name the copy takes, after the base
    };
    const Case cases[] = {
        {"nothing there", [](const QString&, const QString&) {}, ""},
        {"an earlier copy, read-only",
         [](const QString& base, const QString&)
         {
             WriteAll(base, "earlier");
             QFile::setPermissions(base, QFileDevice::ReadOwner);
         },
         ".1"},
        {"a link to a file elsewhere",
         [](const QString& base, const QString& elsewhere) { QFile::link(elsewhere, base); }, ".1"},
        {"a dangling link",
         [](const QString& base, const QString& elsewhere)
         {
             QFile::remove(elsewhere);
             QFile::link(elsewhere, base);
         },
         ".1"},
        {"a folder, and an earlier copy .1",
         [](const QString& base, const QString&)
         {
             QDir().mkdir(base);
             WriteAll(base + ".1", "earlier");
         },
         ".2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString base = dir.filePath("Quillkeeper.dat.unsaved");
        const QString elsewhere = dir.filePath("elsewhere");
        WriteAll(elsewhere, "not ours");
        ASSERT_TRUE(QFile::setPermissions(
            elsewhere, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
        c.plant(base, elsewhere);
        const struct stat before = LStat(base);

        const KeptCopy kept =
            WriteAtFreeName(base, [](int fd) { return WriteText(fd, "changes"); });
        ASSERT_EQ(kept.result, KeptCopy::Result::Written) << kept.nErrno;
        EXPECT_EQ(kept.strPath, base + c.expected);
        EXPECT_EQ(ReadAll(kept.strPath), "changes");
        const struct stat st = LStat(kept.strPath);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        if (*c.expected)
        {
            // What was there is untouched.
            const struct stat after = LStat(base);
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        }
        if (QFile::exists(elsewhere))
            EXPECT_EQ(ReadAll(elsewhere), "not ours");
        else
            EXPECT_FALSE(QFileInfo::exists(elsewhere)) << "a dangling link made a file";
        EXPECT_EQ(Temporaries(dir.path()), QStringList());
    }
}

TEST(KeptCopy, AFailedWriteLeavesNothing)
{
    QTemporaryDir dir;
    const QString base = dir.filePath("Quillkeeper.dat.unsaved");
    KeptCopy kept = WriteAtFreeName(base, [](int) { return ENOSPC; });
    EXPECT_EQ(kept.result, KeptCopy::Result::Failed);
    EXPECT_EQ(kept.nErrno, ENOSPC);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());

    // A folder that cannot be there: below a regular file.
    WriteAll(dir.filePath("file"), "x");
    kept = WriteAtFreeName(dir.filePath("file/Quillkeeper.dat.unsaved"),
                           [](int fd) { return WriteText(fd, "x"); });
    EXPECT_EQ(kept.result, KeptCopy::Result::Failed);
    EXPECT_EQ(kept.nErrno, ENOTDIR);
}

// The copies a start lists: regular files of the base name or the base name and a number, in
// the order of their numbers.
TEST(KeptCopy, FindKeptCopiesListsRegularFilesInTheOrderOfTheirNumbers)
{
    QTemporaryDir dir;
    const QString base = dir.filePath("Quillkeeper.dat.unsaved");
    for (const char* name :
         {"Quillkeeper.dat.unsaved", "Quillkeeper.dat.unsaved.10", "Quillkeeper.dat.unsaved.2",
          "Quillkeeper.dat.unsaved.02", "Quillkeeper.dat.unsaved.0", "Quillkeeper.dat.unsaved.",
          "Quillkeeper.dat.unsaved.2.bak", "Quillkeeper.dat.unsavedx",
          ".Quillkeeper.dat.unsaved.saving-Ab12Cd", "Quillkeeper.dat"})
        WriteAll(dir.filePath(name), "x");
    ASSERT_TRUE(QFile::link(dir.filePath("Quillkeeper.dat"), base + ".3"));
    ASSERT_TRUE(QDir().mkdir(base + ".4"));
    EXPECT_EQ(FindKeptCopies(base), QStringList({base, base + ".2", base + ".10"}));
    EXPECT_EQ(FindKeptCopies(dir.filePath("none/Quillkeeper.dat.unsaved")), QStringList());

    // A write killed before its rename leaves its temporary, which the next start removes.
    EXPECT_EQ(RemoveStaleCopyTemporaries(base), 1);
    EXPECT_FALSE(QFile::exists(dir.filePath(".Quillkeeper.dat.unsaved.saving-Ab12Cd")));
    EXPECT_TRUE(QFile::exists(base + ".2.bak"));
}

// A large sparse file is copied as data and holes, and a start that finds the same bytes kept
// already makes no second copy; a change anywhere, a hole included, makes one.
TEST(KeptCopy, ASparseFileStaysSparseAndIsKeptOnce)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("Quillkeeper.dat");
    const QString base = source + ".damaged";
    constexpr off_t kSize = off_t(4) << 30;
    const QByteArray head(5000, 'h');
    WriteSparse(source, kSize, {{0, head}, {off_t(1) << 30, "middle"}, {kSize - 3, "end"}});
    if (LStat(source).st_blocks * 512 > (off_t(1) << 20))
        GTEST_SKIP() << "this file system keeps no holes";

    // An earlier copy of the same size but other bytes (in what is a hole here) is no match.
    WriteSparse(base, kSize, {{0, head}, {off_t(2) << 30, "other"}, {kSize - 3, "end"}});

    KeptCopy kept = KeepCopyOf(source, base);
    ASSERT_EQ(kept.result, KeptCopy::Result::Written) << kept.nErrno;
    EXPECT_EQ(kept.strPath, base + ".1");
    const struct stat st = LStat(kept.strPath);
    EXPECT_EQ(st.st_size, kSize);
    EXPECT_LT(st.st_blocks * 512, off_t(1) << 20) << "the holes were written out";
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    QFile copy(kept.strPath);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.read(head.size()), head);
    ASSERT_TRUE(copy.seek(off_t(1) << 30));
    EXPECT_EQ(copy.read(8), QByteArray("middle").append(2, '\0'));
    ASSERT_TRUE(copy.seek(kSize - 4));
    EXPECT_EQ(copy.readAll(), QByteArray(1, '\0') + "end");
    copy.close();

    kept = KeepCopyOf(source, base);
    EXPECT_EQ(kept.result, KeptCopy::Result::AlreadyKept);
    EXPECT_EQ(kept.strPath, base + ".1");
    EXPECT_FALSE(QFile::exists(base + ".2"));

    // One byte more in the source, where the copy has a hole: a new copy.
    WriteSparse(source, kSize,
                {{0, head}, {off_t(1) << 30, "middle"}, {off_t(3) << 30, "x"}, {kSize - 3, "end"}});
    kept = KeepCopyOf(source, base);
    EXPECT_EQ(kept.result, KeptCopy::Result::Written);
    EXPECT_EQ(kept.strPath, base + ".2");
    EXPECT_EQ(Temporaries(dir.path()), QStringList());
}

// A copy the folder has no room for is not begun: the disk is not filled to find out.
TEST(KeptCopy, ACopyThatWouldNotFitIsNotMade)
{
    FullFilesystem small(QStringLiteral("size=1m"));
    if (!small.IsMounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    QTemporaryDir dir;
    const QString source = dir.filePath("Quillkeeper.dat");
    WriteAll(source, QByteArray(2 << 20, 'd'));
    const QString base = small.Path() + "/Quillkeeper.dat.damaged";
    const KeptCopy kept = KeepCopyOf(source, base);
    EXPECT_EQ(kept.result, KeptCopy::Result::NoSpace);
    EXPECT_GE(kept.nNeeded, 2 << 20);
    EXPECT_EQ(QDir(small.Path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());

    // One that fits is made there.
    WriteAll(source, QByteArray(64 << 10, 'd'));
    EXPECT_EQ(KeepCopyOf(source, base).result, KeptCopy::Result::Written);
    EXPECT_EQ(ReadAll(base), QByteArray(64 << 10, 'd'));
}

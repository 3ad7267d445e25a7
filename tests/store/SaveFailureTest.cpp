// A save that fails part way, through memory running out on either of its threads or a write
// the disk refuses, must come out of it whole: false with the reason, its temporary file and
// descriptor gone, the previous data file as it was, and the next save fine. A locked save
// meets the same faults while its own thread seals what the calling thread made.
#include "TempDir.h"
#include "store/AgeFormat.h"
#include "store/ItemStore.h"
#include "store/WriteFault.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

using datafile::WriteFault;

namespace
{
// The process's open descriptors, each as "number -> what it names".
std::vector<std::string> OpenDescriptors()
{
    std::vector<std::string> names;
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir))
    {
        const std::string fd = entry->d_name;
        if (fd == "." || fd == "..")
            continue;
        char target[4096] = {};
        const ssize_t n = ::readlink(("/proc/self/fd/" + fd).c_str(), target, sizeof target - 1);
        names.push_back(fd + " -> " + (n > 0 ? std::string(target, static_cast<size_t>(n)) : ""));
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// The descriptors open now that were not open before: what a failed save left behind. One that
// closed meanwhile is none of its doing (the sanitizers' and libraries' own come and go).
std::vector<std::string> LeftOpen(const std::vector<std::string>& before)
{
    std::vector<std::string> left;
    const std::vector<std::string> now = OpenDescriptors();
    std::set_difference(now.begin(), now.end(), before.begin(), before.end(),
                        std::back_inserter(left));
    return left;
}

// More items than one block of 8,192, so that a second thread renders the items after them,
// and more than one window of bytes, so that a save writes several times.
ItemStore LargeStore(const QString& path)
{
    ItemStore store(path);
    store.SetCategories(StockCategories());
    for (int i = 0; i < 9000; ++i)
    {
        ItemRecord item;
        item.m_strCategory = QStringLiteral("Credit Card");
        item.m_strSummary = QStringLiteral("summary %1").arg(i);
        item.m_tNextDue = 1268000000 + i;
        for (int f = 0; f < 5; ++f)
            item.m_fields.push_back(
                {QStringLiteral("Label %1").arg(f), QStringLiteral("value %1.%2").arg(i).arg(f)});
        item.m_strDescription = QString(60, QChar(u'a' + i % 26));
        store.AddItem(item);
    }
    store.m_strSecurityAnswer = QStringLiteral("Rex");
    return store;
}

struct DisarmFault
{
    ~DisarmFault() { datafile::SetWriteFaultForTesting({}); }
};
} // namespace

TEST(SaveFailure, AFailedSaveLeavesNothingBehindAndTheNextSaveWorks)
{
    struct Case
    {
        const char* what;
        WriteFault fault;
        const char* message; // %1: the data file's path
    };
    const Case cases[] = {
        // While the second thread is still rendering the block after.
        {"memory on the calling thread",
         {WriteFault::Kind::BadAllocOnCallingThread, 3, 0},
         "There is not enough memory to save the data file."},
        {"memory on the second thread",
         {WriteFault::Kind::BadAllocOnSecondThread, 8192 + 500, 0},
         "There is not enough memory to save the data file."},
        {"a full disk at the first write",
         {WriteFault::Kind::WriteError, 0, ENOSPC},
         "Disk full while accessing %1."},
        {"an I/O error after two writes",
         {WriteFault::Kind::WriteError, 2, EIO},
         "A hardware I/O error was reported while accessing %1."},
    };

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quillkeeper.dat"));
    ItemStore previous(path);
    previous.SetCategories({"Old A"});
    previous.m_strEmail = QStringLiteral("old@example.org");
    ASSERT_TRUE(previous.Save());
    const QByteArray previousBytes = ReadAll(path);

    const DisarmFault disarm;
    for (const bool bLocked : {false, true})
    {
        SCOPED_TRACE(bLocked ? "locked" : "plain");
        ItemStore store = LargeStore(path);
        const QByteArray storeBytes = store.Serialize();
        const std::string password = "fault";
        if (bLocked)
            store.SetPassword(secret::GuardedCopy(password.data(), password.size()), 10);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.what);
            const std::vector<std::string> fdsBefore = OpenDescriptors();
            datafile::SetWriteFaultForTesting(c.fault);
            QString strError;
            EXPECT_FALSE(store.Save(&strError));
            const QString strMessage = QString::fromLatin1(c.message);
            EXPECT_EQ(strError, strMessage.contains(u"%1") ? strMessage.arg(path) : strMessage);
            EXPECT_EQ(LeftOpen(fdsBefore), std::vector<std::string>{});
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                      QStringList{QStringLiteral("Quillkeeper.dat")});
            EXPECT_TRUE(ReadAll(path) == previousBytes);
        }

        datafile::SetWriteFaultForTesting({});
        QString strError;
        ASSERT_TRUE(store.Save(&strError)) << strError.toStdString();
        QByteArray saved = ReadAll(path);
        if (bLocked)
        {
            secret::CWipedBuffer plain;
            ASSERT_EQ(age::Open(reinterpret_cast<const unsigned char*>(saved.constData()),
                                static_cast<size_t>(saved.size()),
                                secret::GuardedCopy(password.data(), password.size()), plain),
                      age::Error::None);
            saved = QByteArray(reinterpret_cast<const char*>(plain.Data()),
                               static_cast<qsizetype>(plain.Size()));
        }
        EXPECT_TRUE(saved == storeBytes);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("Quillkeeper.dat")});
        ASSERT_TRUE(previous.Save());
    }
}

// The items marked deleted leave the store only with a save that wrote the file: after a
// failed one every item is back in its place, mark and all.
TEST(SaveFailure, AFailedSaveKeepsTheItemsMarkedDeletedInTheirPlaces)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.dat"));
    ItemStore store = LargeStore(path);
    ASSERT_TRUE(store.Save());
    // Marked: the first, a run in the middle, one in the second thread's block, the last.
    for (size_t i : {size_t(0), size_t(17), size_t(18), size_t(19), size_t(8200), size_t(8999)})
        store.m_items[i].m_bDeleted = 1;
    const std::vector<ItemRecord> before = store.m_items;
    const QByteArray file = ReadAll(path);

    // A read-only data file is not replaced, by root either.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner));
    QString error;
    EXPECT_FALSE(store.SavePurgingDeleted(&error));
    EXPECT_EQ(error, QStringLiteral("Access to %1 was denied.").arg(path));
    EXPECT_TRUE(store.m_items == before);
    EXPECT_EQ(ReadAll(path), file);

    // A write that fails part way, too.
    {
        DisarmFault disarm;
        ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        datafile::SetWriteFaultForTesting({WriteFault::Kind::WriteError, 2, ENOSPC});
        EXPECT_FALSE(store.SavePurgingDeleted());
        EXPECT_TRUE(store.m_items == before);
    }

    ASSERT_TRUE(store.SavePurgingDeleted(&error));
    ASSERT_EQ(store.GetItemCount(), 9000 - 6);
    EXPECT_EQ(store.GetItem(0).m_strSummary, QStringLiteral("summary 1"));
    EXPECT_EQ(store.GetItem(16).m_strSummary, QStringLiteral("summary 20"));
    ItemStore saved(path);
    ASSERT_TRUE(saved.Load());
    EXPECT_TRUE(saved.m_items == store.m_items);
}

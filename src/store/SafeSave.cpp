// Saving the data file: a temporary file beside it, written, synced and renamed over it.

#include "AgeFormat.h"
#include "DataWriter.h"
#include "FileError.h"
#include "FolderSync.h"
#include "PosixIo.h"
#include "SaveTemp.h"
#include "StoreLock.h"
#include "WriteFault.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace datafile
{
std::atomic<FolderSync> g_folderSync{&::fsync};

// The file a save replaces: the data file, or the file it links to (in a synced folder, say),
// so that the link stays.
QString SaveTarget(const QString& strFilePath)
{
    const QFileInfo info(strFilePath);
    if (info.isSymLink())
    {
        const QString strResolved = info.canonicalFilePath();
        if (!strResolved.isEmpty())
            return strResolved;
    }
    return strFilePath;
}

// A save writes ".<name>.saving-XXXXXX" beside its target, mkostemp putting six letters or
// digits in place of the Xs. The word keeps a user's own ".<name>.backup" from looking like
// one of ours when stale temporaries are removed.
constexpr char kTempInfix[] = ".saving-";
constexpr size_t kTempInfixSize = sizeof(kTempInfix) - 1;

QString TempFilePattern(const QFileInfo& target)
{
    return target.absolutePath() + QStringLiteral("/.") + target.fileName() +
           QLatin1String(kTempInfix) + QStringLiteral("XXXXXX");
}

bool IsTempFileName(const char* name, const QByteArray& fileName)
{
    const size_t n = static_cast<size_t>(fileName.size());
    if (n == 0 || std::strlen(name) != 1 + n + kTempInfixSize + 6 || name[0] != '.' ||
        std::memcmp(name + 1, fileName.constData(), n) != 0 ||
        std::memcmp(name + 1 + n, kTempInfix, kTempInfixSize) != 0)
        return false;
    const char* pRandom = name + 1 + n + kTempInfixSize;
    return std::all_of(pRandom, pRandom + 6,
                       [](char c) {
                           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                  (c >= '0' && c <= '9');
                       });
}
} // namespace datafile

FolderSync SetFolderSync(FolderSync sync)
{
    return datafile::g_folderSync.exchange(sync ? sync : &::fsync);
}

using namespace datafile;

namespace
{
// The temporary file of a save, from its creation until its rename: its descriptor is closed
// and the file removed however the save ends before the rename, a failure it reports or an
// exception on its way out, so that no failed save leaves a copy of the data behind.
class CTempFile
{
public:
    CTempFile(const QByteArray& path, int fd) : m_path(path), m_fd(fd) {}
    CTempFile(const CTempFile&) = delete;
    CTempFile& operator=(const CTempFile&) = delete;
    ~CTempFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_bRenamed)
            ::unlink(m_path.constData());
    }

    // Closes the descriptor at once: 0, or -1 with errno set.
    int Close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd);
    }

    // Renamed into place: the file is the data file now and stays.
    void Renamed() { m_bRenamed = true; }

private:
    QByteArray m_path;
    int m_fd;
    bool m_bRenamed = false;
};
} // namespace

// A function try block: whatever a save throws (memory running out while the file is being
// made, in this thread or in the one that renders half the items) ends as a failed save once
// the temporary file is gone, with the previous data file as it was.
bool ItemStore::Save(QString* pstrError) const
try
{
    auto fail = [&](int err)
    {
        if (pstrError)
            *pstrError = FileErrorMessage(err, m_strFilePath);
        return false;
    };

    m_bStoppedByChange = false;
    // A read-only store may have dropped the password of the file it read.
    if (m_bReadOnly)
        return fail(EACCES);

    const QString strTarget = SaveTarget(m_strFilePath);
    const QFileInfo target(strTarget);
    const QByteArray finalPath = QFile::encodeName(strTarget);

    // Only a regular file is replaced: the rename would put a file of ours in place of a
    // FIFO, socket or device unasked.
    struct stat st = {};
    const bool bExists = ::stat(finalPath.constData(), &st) == 0;
    // Something there that cannot even be looked at (a loop of links, say) is not replaced
    // either; only nothing at all is.
    if (!bExists && errno != ENOENT)
        return fail(errno);
    if (bExists && S_ISDIR(st.st_mode))
        return fail(EISDIR);
    if (bExists && !S_ISREG(st.st_mode))
        return fail(EACCES);
    // The rename would replace a file its owner made read-only, and write access alone is no
    // guide (root may write anything): the owner's write bit decides, as for any other file.
    if (bExists && (st.st_mode & S_IWUSR) == 0)
        return fail(EACCES);
    // Nor is a file replaced that this process cannot read (another user's, in a folder we
    // may write): no load could have shown what it holds. Opening it is the test that counts
    // (modes, ACLs and all); a regular file it is, so the open acts on nothing.
    if (bExists)
    {
        const int probe =
            ::open(finalPath.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (probe < 0)
            return fail(errno);
        ::close(probe);
    }

    QByteArray tempPath = QFile::encodeName(TempFilePattern(target));

    // mkostemp creates the file readable and writable by its owner only.
    const int fd = ::mkostemp(tempPath.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(errno);
    CTempFile temp(tempPath, fd);

    // An existing data file keeps its permissions.
    if (bExists)
    {
        if (::fchmod(fd, st.st_mode & 07777) != 0)
            return fail(errno);
    }

    int writeError = 0;
    // The disk starts on what is written every few MiB while the rest is still being made,
    // so that the closing fsync has little left to wait for. Only a hint: the fsync below is
    // what makes the file last.
    constexpr qint64 kWritebackBytes = qint64(8) << 20;
    qint64 nWritten = 0;
    qint64 nStarted = 0;
    auto writeOut = [&](const char* p, qint64 n)
    {
        if (WriteFaultArmed()) [[unlikely]]
        {
            if (const int err = NextWriteFault())
            {
                writeError = err;
                return false;
            }
        }
        if (!WriteAll(fd, p, n))
        {
            writeError = errno;
            return false;
        }
        nWritten += n;
        if (nWritten - nStarted >= kWritebackBytes)
        {
            ::sync_file_range(fd, nStarted, nWritten - nStarted, SYNC_FILE_RANGE_WRITE);
            nStarted = nWritten;
        }
        return true;
    };
    // A locked store's bytes are locked as they are made, a batch of chunks at a time, with
    // the key made ahead for this save: the temporary file only ever holds locked bytes. The
    // locker's own thread seals and writes while this one goes on making bytes.
    std::optional<age::CWriter> locker;
    if (m_lock)
        locker.emplace(
            m_lock->TakeReadyKey(),
            [&](const unsigned char* p, size_t n)
            { return writeOut(reinterpret_cast<const char*>(p), static_cast<qint64>(n)); },
            true);
    Writer w(locker ? Writer::Sink([&](const char* p, qint64 n)
                                   { return locker->Write(p, static_cast<size_t>(n)); })
                    : Writer::Sink(writeOut));
    WriteTo(w);
    if (!w.Finish() || (locker && !locker->Finish()))
        return fail(writeError);
    if (::fsync(fd) != 0)
        return fail(errno);
    struct stat written = {};
    if (::fstat(fd, &written) != 0)
        return fail(errno);
    if (temp.Close() != 0)
        return fail(errno);
    // The last look before the rename, one stat: a file that another program or machine put
    // in place since this store last saw it is never replaced unseen.
    if (m_bGuardRename)
    {
        const FileIdentity now = CurrentFileIdentity(strTarget);
        if (now.bExists && now != m_fileIdentity)
        {
            m_bStoppedByChange = true;
            if (pstrError)
                *pstrError = QStringLiteral("The data file was changed by another program.");
            return false;
        }
    }
    if (::rename(tempPath.constData(), finalPath.constData()) != 0)
        return fail(errno);
    temp.Renamed();
    // A rename keeps the file's device, inode, size and modification time.
    m_fileIdentity = FileIdentity::Of(written);
    // The rename lasts only once the folder is synced. When that fails the new file is in
    // place but may not survive a crash: the save is reported as failed, so its changes stay
    // unsaved. A folder we may write but not read, or one whose file system cannot sync a
    // folder (EINVAL), has nothing more to wait for.
    const int dirFd = ::open(QFile::encodeName(target.absolutePath()).constData(),
                             O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return errno == EACCES ? true : fail(errno);
    const int synced = g_folderSync.load()(dirFd);
    const int syncError = errno;
    ::close(dirFd);
    if (synced != 0 && syncError != EINVAL)
        return fail(syncError);
    return true;
}
catch (const std::bad_alloc&)
{
    if (pstrError)
        *pstrError = QStringLiteral("There is not enough memory to save the data file.");
    return false;
}
catch (...)
{
    if (pstrError)
    {
        try
        {
            *pstrError = FileErrorMessage(0, m_strFilePath);
        }
        catch (...)
        {
            pstrError->clear();
        }
    }
    return false;
}

int datafile::RemoveTempFilesOf(const QFileInfo& target)
{
    const QByteArray fileName = QFile::encodeName(target.fileName());
    DIR* dir = ::opendir(QFile::encodeName(target.absolutePath()).constData());
    if (!dir)
        return 0;
    // Names first, removals after: the listing is not changed while it is read.
    std::vector<QByteArray> names;
    while (const dirent* entry = ::readdir(dir))
    {
        if (IsTempFileName(entry->d_name, fileName))
            names.emplace_back(entry->d_name);
    }
    const int dirFd = ::dirfd(dir);
    int nRemoved = 0;
    for (const QByteArray& name : names)
    {
        struct stat st = {};
        if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::unlinkat(dirFd, name.constData(), 0) == 0)
            ++nRemoved;
    }
    ::closedir(dir);
    return nRemoved;
}

int RemoveStaleTemporaryFiles(const QString& strFilePath)
{
    return datafile::RemoveTempFilesOf(QFileInfo(SaveTarget(strFilePath)));
}

// Saving the data file: a temporary file beside it, written, synced and renamed over it.

#include "DataWriter.h"
#include "FileError.h"
#include "FolderSync.h"
#include "PosixIo.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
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
    return std::all_of(pRandom, pRandom + 6, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}
} // namespace datafile

FolderSync SetFolderSync(FolderSync sync)
{
    return datafile::g_folderSync.exchange(sync ? sync : &::fsync);
}

using namespace datafile;

bool ItemStore::Save(QString* pstrError) const
{
    auto fail = [&](int err) {
        if (pstrError)
            *pstrError = FileErrorMessage(err, m_strFilePath);
        return false;
    };

    const QString strTarget = SaveTarget(m_strFilePath);
    const QFileInfo target(strTarget);
    const QByteArray finalPath = QFile::encodeName(strTarget);

    // Only a regular file is replaced: the rename would put a file of ours in place of a
    // FIFO, socket or device unasked.
    struct stat st = {};
    const bool bExists = ::stat(finalPath.constData(), &st) == 0;
    if (bExists && S_ISDIR(st.st_mode))
        return fail(EISDIR);
    if (bExists && !S_ISREG(st.st_mode))
        return fail(EACCES);
    // The rename would replace a file its owner made read-only, and write access alone is no
    // guide (root may write anything): the owner's write bit decides, as for any other file.
    if (bExists && (st.st_mode & S_IWUSR) == 0)
        return fail(EACCES);

    QByteArray tempPath = QFile::encodeName(TempFilePattern(target));

    // mkostemp creates the file readable and writable by its owner only.
    const int fd = ::mkostemp(tempPath.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(errno);

    auto abandon = [&](int err) {
        ::close(fd);
        ::unlink(tempPath.constData());
        return fail(err);
    };

    // An existing data file keeps its permissions.
    if (bExists)
    {
        if (::fchmod(fd, st.st_mode & 07777) != 0)
            return abandon(errno);
    }

    int writeError = 0;
    // The disk starts on what is written every few MiB while the rest is still being made,
    // so that the closing fsync has little left to wait for. Only a hint: the fsync below is
    // what makes the file last.
    constexpr qint64 kWritebackBytes = qint64(8) << 20;
    qint64 nWritten = 0;
    qint64 nStarted = 0;
    Writer w([&](const char* p, qint64 n) {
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
    });
    WriteTo(w);
    if (!w.Finish())
        return abandon(writeError);
    if (::fsync(fd) != 0)
        return abandon(errno);
    if (::close(fd) != 0)
    {
        const int err = errno;
        ::unlink(tempPath.constData());
        return fail(err);
    }
    if (::rename(tempPath.constData(), finalPath.constData()) != 0)
    {
        const int err = errno;
        ::unlink(tempPath.constData());
        return fail(err);
    }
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

int RemoveStaleTemporaryFiles(const QString& strFilePath)
{
    const QFileInfo target(SaveTarget(strFilePath));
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

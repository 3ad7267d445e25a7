#include "KeptCopy.h"

#include "SaveTemp.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace
{

QString NumberedName(const QString& strBase, int n)
{
    return n == 0 ? strBase : strBase + QLatin1Char('.') + QString::number(n);
}

// A descriptor closed when it goes.
class CFd
{
public:
    explicit CFd(int fd) : m_fd(fd) {}
    CFd(const CFd&) = delete;
    CFd& operator=(const CFd&) = delete;
    ~CFd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int Get() const { return m_fd; }
    // Closes at once: 0, or -1 with errno set.
    int Close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd);
    }

private:
    int m_fd;
};

// The temporary file of a copy: removed unless it was renamed into place.
class CTempName
{
public:
    explicit CTempName(const QByteArray& path) : m_path(path) {}
    CTempName(const CTempName&) = delete;
    CTempName& operator=(const CTempName&) = delete;
    ~CTempName()
    {
        if (!m_bRenamed)
            ::unlink(m_path.constData());
    }
    void Renamed() { m_bRenamed = true; }

private:
    QByteArray m_path;
    bool m_bRenamed = false;
};

// Renames from to to unless something (a link too) is at to: 0, or an errno (EEXIST when
// the name is taken).
int RenameNoReplace(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without the flag: a hard link fails on any name that is there, and the
    // temporary name then goes.
    if (::link(from.constData(), to.constData()) == 0)
    {
        ::unlink(from.constData());
        return 0;
    }
    return errno;
}

// The offset of the next data at or after pos, or nSize when only a hole follows. File
// systems that cannot tell holes count everything as data.
off_t NextData(int fd, off_t pos, off_t nSize)
{
    const off_t data = ::lseek(fd, pos, SEEK_DATA);
    return data < 0 ? (errno == ENXIO ? nSize : pos) : std::min(data, nSize);
}

// The offset of the next hole at or after pos (the end of the file is one).
off_t NextHole(int fd, off_t pos, off_t nSize)
{
    const off_t hole = ::lseek(fd, pos, SEEK_HOLE);
    return hole < 0 ? nSize : std::min(hole, nSize);
}

constexpr size_t kChunk = size_t(1) << 20;

// Reads exactly n bytes at pos (a hole reads as zeros); false with errno set.
bool ReadAt(int fd, char* p, size_t n, off_t pos)
{
    while (n > 0)
    {
        const ssize_t got = ::pread(fd, p, n, pos);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
        {
            if (got == 0)
                errno = EIO; // the file became shorter
            return false;
        }
        p += got;
        n -= static_cast<size_t>(got);
        pos += got;
    }
    return true;
}

bool WriteAt(int fd, const char* p, size_t n, off_t pos)
{
    while (n > 0)
    {
        const ssize_t w = ::pwrite(fd, p, n, pos);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
        {
            if (w == 0)
                errno = ENOSPC;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
        pos += w;
    }
    return true;
}

// Whether two files of nSize bytes hold the same bytes. Only what is data in one of them is
// read: a stretch that is a hole in both is equal without a look.
bool SameBytes(int fdA, int fdB, off_t nSize)
{
    std::vector<char> a(kChunk);
    std::vector<char> b(kChunk);
    off_t pos = 0;
    while (pos < nSize)
    {
        const off_t dataA = NextData(fdA, pos, nSize);
        const off_t dataB = NextData(fdB, pos, nSize);
        const off_t start = std::min(dataA, dataB);
        if (start >= nSize)
            break;
        // Up to where either file changes between data and hole.
        const off_t endA = dataA > start ? dataA : NextHole(fdA, start, nSize);
        const off_t endB = dataB > start ? dataB : NextHole(fdB, start, nSize);
        const off_t end = std::max(std::min(endA, endB), start + 1);
        for (pos = start; pos < end;)
        {
            const auto n = static_cast<size_t>(std::min<off_t>(end - pos, off_t(kChunk)));
            if (!ReadAt(fdA, a.data(), n, pos) || !ReadAt(fdB, b.data(), n, pos) ||
                std::memcmp(a.data(), b.data(), n) != 0)
                return false;
            pos += static_cast<off_t>(n);
        }
    }
    return true;
}

// Copies the data of src into dst, leaving holes (and stretches of zeros) unwritten, then
// gives dst the full size: 0 or an errno.
int CopySparse(int src, int dst, off_t nSize)
{
    std::vector<char> buffer(kChunk);
    off_t pos = 0;
    while (pos < nSize)
    {
        const off_t start = NextData(src, pos, nSize);
        if (start >= nSize)
            break;
        const off_t end = std::max(NextHole(src, start, nSize), start + 1);
        for (pos = start; pos < end;)
        {
            const auto n = static_cast<size_t>(std::min<off_t>(end - pos, off_t(kChunk)));
            if (!ReadAt(src, buffer.data(), n, pos))
                return errno;
            const bool bZeros =
                std::all_of(buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(n),
                            [](char c) { return c == 0; });
            if (!bZeros && !WriteAt(dst, buffer.data(), n, pos))
                return errno;
            pos += static_cast<off_t>(n);
        }
    }
    return ::ftruncate(dst, nSize) == 0 ? 0 : errno;
}

} // namespace

KeptCopy WriteAtFreeName(const QString& strBase, const std::function<int(int fd)>& fill)
{
    KeptCopy kept;
    const QFileInfo base(strBase);
    QByteArray tempPath = QFile::encodeName(datafile::TempFilePattern(base));
    // mkostemp creates the file readable and writable by its owner only.
    CFd fd(::mkostemp(tempPath.data(), O_CLOEXEC));
    if (fd.Get() < 0)
    {
        kept.nErrno = errno;
        return kept;
    }
    CTempName temp(tempPath);
    auto fail = [&kept](int err)
    {
        kept.nErrno = err;
        return kept;
    };

    if (const int err = fill(fd.Get()))
        return fail(err);
    if (::fsync(fd.Get()) != 0)
        return fail(errno);
    if (fd.Close() != 0)
        return fail(errno);
    for (int n = 0;; ++n)
    {
        const QString strName = NumberedName(strBase, n);
        const int err = RenameNoReplace(tempPath, QFile::encodeName(strName));
        if (err == 0)
        {
            temp.Renamed();
            kept.strPath = strName;
            break;
        }
        if (err != EEXIST || n == 10000)
            return fail(err);
    }
    // The rename lasts once the folder is synced. A copy is written once, with no later save
    // to try again: one whose folder cannot be synced is still the best there is.
    const CFd dir(::open(QFile::encodeName(base.absolutePath()).constData(),
                         O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0)
        ::fsync(dir.Get());
    kept.result = KeptCopy::Result::Written;
    return kept;
}

KeptCopy KeepCopyOf(const QString& strSource, const QString& strBase)
{
    KeptCopy kept;
    const CFd src(::open(QFile::encodeName(strSource).constData(), O_RDONLY | O_CLOEXEC));
    struct stat st = {};
    if (src.Get() < 0 || ::fstat(src.Get(), &st) != 0)
    {
        kept.nErrno = errno;
        return kept;
    }
    if (!S_ISREG(st.st_mode))
    {
        kept.nErrno = EINVAL;
        return kept;
    }

    // A copy from an earlier start: same size first, then the same bytes.
    for (const QString& strName : FindKeptCopies(strBase))
    {
        const CFd other(::open(QFile::encodeName(strName).constData(),
                               O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
        struct stat ost = {};
        if (other.Get() >= 0 && ::fstat(other.Get(), &ost) == 0 && S_ISREG(ost.st_mode) &&
            ost.st_size == st.st_size && SameBytes(src.Get(), other.Get(), st.st_size))
        {
            kept.result = KeptCopy::Result::AlreadyKept;
            kept.strPath = strName;
            return kept;
        }
    }

    // What the file takes on disk, against what the folder has free for us.
    const qint64 nNeeded = qint64(st.st_blocks) * 512;
    struct statvfs fs = {};
    if (::statvfs(QFile::encodeName(QFileInfo(strBase).absolutePath()).constData(), &fs) == 0 &&
        qint64(fs.f_bavail) * qint64(fs.f_frsize) < nNeeded)
    {
        kept.result = KeptCopy::Result::NoSpace;
        kept.nNeeded = nNeeded;
        return kept;
    }
    return WriteAtFreeName(strBase, [&](int fd) { return CopySparse(src.Get(), fd, st.st_size); });
}

QStringList FindKeptCopies(const QString& strBase)
{
    const QFileInfo base(strBase);
    const QByteArray folder = QFile::encodeName(base.absolutePath());
    const QByteArray name = QFile::encodeName(base.fileName());
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return {};
    std::map<int, QString> found;
    while (const dirent* entry = ::readdir(dir))
    {
        const char* p = entry->d_name;
        if (std::strncmp(p, name.constData(), static_cast<size_t>(name.size())) != 0)
            continue;
        p += name.size();
        int n = 0;
        if (*p == '.')
        {
            // A number without leading zeros, as WriteAtFreeName gives.
            const char* digits = ++p;
            while (*p >= '0' && *p <= '9' && p - digits < 6)
                n = n * 10 + (*p++ - '0');
            if (p == digits || *digits == '0' || n == 0)
                continue;
        }
        struct stat st = {};
        if (*p != '\0' || ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode))
            continue;
        found.emplace(n, NumberedName(strBase, n));
    }
    ::closedir(dir);
    QStringList copies;
    for (const auto& [n, strName] : found)
        copies.append(strName);
    return copies;
}

int RemoveStaleCopyTemporaries(const QString& strBase)
{
    return datafile::RemoveTempFilesOf(QFileInfo(strBase));
}

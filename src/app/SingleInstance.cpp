#include "SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// A folder of our own below the shared temporary folder: created private, and used only
// when it is a real folder owned by us (not a link someone else planted).
QString PrivateTempFolder()
{
    const QString strFolder =
        QDir::tempPath() + QStringLiteral("/TarnwickSoftware-%1").arg(::geteuid());
    const QByteArray path = QFile::encodeName(strFolder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat st = {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return {};
    return strFolder;
}
} // namespace

QString CSingleInstanceLock::LockFilePath()
{
    QString strFolder = QFile::decodeName(qgetenv("XDG_RUNTIME_DIR"));
    if (strFolder.isEmpty() || !QDir::isAbsolutePath(strFolder) || !QFileInfo(strFolder).isDir())
        strFolder = PrivateTempFolder();
    if (strFolder.isEmpty())
        return {};
    return strFolder + QLatin1Char('/') + QLatin1String(SingleInstanceName);
}

CSingleInstanceLock::Result CSingleInstanceLock::Acquire()
{
    if (m_fd >= 0)
        return Result::Acquired;
    // Close-on-exec: a program we start (a browser, say) must not inherit the lock and keep
    // it after we end.
    auto openLockFile = [](const QString& strPath)
    {
        return strPath.isEmpty() ? -1
                                 : ::open(QFile::encodeName(strPath).constData(),
                                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    };
    int fd = openLockFile(LockFilePath());
    if (fd < 0)
    {
        // A runtime folder we cannot write in (inherited through su, say): every copy
        // started the same way falls back to the same private folder.
        const QString strFolder = PrivateTempFolder();
        if (!strFolder.isEmpty())
            fd = openLockFile(strFolder + QLatin1Char('/') + QLatin1String(SingleInstanceName));
    }
    if (fd < 0)
        return Result::Unavailable;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
    {
        m_fd = fd;
        return Result::Acquired;
    }
    const int nError = errno;
    ::close(fd);
    return nError == EWOULDBLOCK ? Result::AlreadyRunning : Result::Unavailable;
}

CSingleInstanceLock::~CSingleInstanceLock()
{
    // The file stays: removing it would let a newcomer lock a fresh file while an old
    // holder still has the removed one.
    if (m_fd >= 0)
        ::close(m_fd);
}

#include "SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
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

// The request and the answer are short lines; a longer one is no request of ours.
constexpr qint64 kMaxLine = 512;
const QByteArray kRequest = QByteArrayLiteral("activate");
const QByteArray kAnswer = QByteArrayLiteral("ok\n");

// True when the process at the other end of a connected local socket runs as this user.
bool PeerIsThisUser(qintptr fd)
{
    struct ucred cred = {};
    socklen_t nLength = sizeof cred;
    return fd >= 0 &&
           ::getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_PEERCRED, &cred, &nLength) == 0 &&
           nLength == sizeof cred && cred.uid == ::geteuid();
}

// A desktop's activation token is printable ASCII without spaces; anything else is dropped.
QByteArray CleanToken(const QByteArray& token)
{
    if (token.size() > 256)
        return {};
    for (char c : token)
        if (c <= ' ' || c > '~')
            return {};
    return token;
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
    QString strPath = LockFilePath();
    int fd = openLockFile(strPath);
    if (fd < 0)
    {
        // A runtime folder we cannot write in (inherited through su, say): every copy
        // started the same way falls back to the same private folder.
        const QString strFolder = PrivateTempFolder();
        strPath = strFolder + QLatin1Char('/') + QLatin1String(SingleInstanceName);
        if (!strFolder.isEmpty())
            fd = openLockFile(strPath);
    }
    if (fd < 0)
        return Result::Unavailable;
    m_strLockFile = strPath;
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

QString CSingleInstanceLock::SocketPath() const
{
    if (m_strLockFile.isEmpty())
        return {};
    return QFileInfo(m_strLockFile).absolutePath() + QLatin1Char('/') +
           QLatin1String(ActivationSocketName);
}

CActivationServer::CActivationServer(QObject* pParent)
    : QObject(pParent), m_pServer(new QLocalServer(this))
{
    m_pServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_pServer, &QLocalServer::newConnection, this, &CActivationServer::OnNewConnection);
}

CActivationServer::~CActivationServer()
{
    // Closing removes the socket file, so a later second start finds nothing to ask.
    m_pServer->close();
}

bool CActivationServer::Listen(const QString& strPath)
{
    if (strPath.isEmpty())
        return false;
    m_pServer->close();
    QLocalServer::removeServer(strPath);
    return m_pServer->listen(strPath);
}

bool CActivationServer::IsListening() const
{
    return m_pServer->isListening();
}

void CActivationServer::OnNewConnection()
{
    while (QLocalSocket* pSocket = m_pServer->nextPendingConnection())
    {
        connect(pSocket, &QLocalSocket::disconnected, pSocket, &QObject::deleteLater);
        if (!PeerIsThisUser(pSocket->socketDescriptor()))
        {
            pSocket->abort();
            pSocket->deleteLater();
            continue;
        }
        connect(pSocket, &QLocalSocket::readyRead, this, [this, pSocket] { OnReadyRead(pSocket); });
        // A client that says nothing is not waited for.
        QTimer::singleShot(ActivationTimeoutMs, pSocket, [pSocket] { pSocket->abort(); });
        if (pSocket->bytesAvailable() > 0)
            OnReadyRead(pSocket);
    }
}

void CActivationServer::OnReadyRead(QLocalSocket* pSocket)
{
    if (!pSocket->canReadLine())
    {
        if (pSocket->bytesAvailable() > kMaxLine)
            pSocket->abort();
        return;
    }
    QByteArray line = pSocket->readLine(kMaxLine).trimmed();
    // Answered once: whatever follows the request is not read.
    disconnect(pSocket, &QLocalSocket::readyRead, this, nullptr);
    const qsizetype nSpace = line.indexOf(' ');
    const QByteArray word = nSpace < 0 ? line : line.left(nSpace);
    if (word != kRequest)
    {
        pSocket->abort();
        return;
    }
    emit ActivationRequested(nSpace < 0 ? QByteArray() : CleanToken(line.mid(nSpace + 1)));
    pSocket->write(kAnswer);
    pSocket->disconnectFromServer();
}

bool AskRunningInstanceToActivate(const QString& strSocketPath, const QByteArray& token,
                                  int nTimeoutMs)
{
    if (strSocketPath.isEmpty())
        return false;
    const QDeadlineTimer deadline(nTimeoutMs);
    QLocalSocket socket;
    socket.connectToServer(strSocketPath);
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime())) ||
        !PeerIsThisUser(socket.socketDescriptor()))
        return false;
    QByteArray request = kRequest;
    if (const QByteArray clean = CleanToken(token); !clean.isEmpty())
        request += ' ' + clean;
    socket.write(request + '\n');
    if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
        return false;
    // The answer may come with the end of the connection: what was read counts all the same.
    while (!socket.canReadLine())
    {
        if (socket.bytesAvailable() > kMaxLine || deadline.hasExpired() ||
            !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            break;
    }
    return socket.canReadLine() && socket.readLine(kMaxLine) == kAnswer;
}

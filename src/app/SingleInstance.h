#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// Name of the lock that lets only one copy of the program run per user session.
inline constexpr char SingleInstanceName[] = "TarnwickSoftware_Quillkeeper_Mutex";
// What a second copy says before it ends; shown translated under the context "SingleInstance".
inline constexpr char AlreadyRunningText[] =
    QT_TRANSLATE_NOOP("SingleInstance", "Quillkeeper is already running.");
// The companion of the lock: a local socket beside the lock file, on which the running copy
// listens for a second start that asks for its window.
inline constexpr char ActivationSocketName[] = "TarnwickSoftware_Quillkeeper_Activate";
// How long a second start waits for the running copy to answer before it says it is running.
inline constexpr int ActivationTimeoutMs = 5000;

// An exclusive flock() on a file named SingleInstanceName in $XDG_RUNTIME_DIR (or, without
// one, in a per-user folder of the temporary folder). The kernel drops the lock with the
// last descriptor, so it is freed however the process ends.
class CSingleInstanceLock
{
public:
    enum class Result
    {
        Acquired,       // this process holds the lock until the object is destroyed
        AlreadyRunning, // another process holds it
        Unavailable,    // no lock file could be opened; carry on as the first instance
    };

    CSingleInstanceLock() = default;
    ~CSingleInstanceLock();
    CSingleInstanceLock(const CSingleInstanceLock&) = delete;
    CSingleInstanceLock& operator=(const CSingleInstanceLock&) = delete;

    Result Acquire();
    bool IsHeld() const { return m_fd >= 0; }

    // Where the lock file lives in the current environment; empty when there is no safe place.
    static QString LockFilePath();
    // The companion socket beside the lock file that Acquire opened, held or found taken;
    // empty when none could be opened.
    QString SocketPath() const;

private:
    int m_fd = -1;
    QString m_strLockFile; // the lock file Acquire opened
};

// The running copy's end of the companion socket. A client of the same user that writes
// "activate" (and, after a space, the desktop's activation token it was started with) is
// answered "ok" once ActivationRequested has been emitted; anything else is dropped.
class CActivationServer : public QObject
{
    Q_OBJECT
public:
    explicit CActivationServer(QObject* pParent = nullptr);
    ~CActivationServer() override;

    // Listens at the path, readable by this user alone. Only the lock's holder may call it: a
    // socket found there is left from a copy that was killed and is replaced.
    bool Listen(const QString& strPath);
    bool IsListening() const;

signals:
    void ActivationRequested(const QByteArray& token);

private:
    void OnNewConnection();
    void OnReadyRead(QLocalSocket* pSocket);

    QLocalServer* m_pServer = nullptr;
};

// A second start's request: asks the copy listening at the path to bring its window to the
// front. True when it answered within the time; false when nothing listens there, the peer
// is not this user's, or it did not answer (an older version, or one that hangs).
bool AskRunningInstanceToActivate(const QString& strSocketPath, const QByteArray& token,
                                  int nTimeoutMs = ActivationTimeoutMs);

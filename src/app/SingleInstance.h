#pragma once

#include <QString>

// Name of the lock that lets only one copy of the program run per user session.
inline constexpr char SingleInstanceName[] = "TarnwickSoftware_Quillkeeper_Mutex";
// What a second copy says before it ends; shown translated under the context "SingleInstance".
inline constexpr char AlreadyRunningText[] =
    QT_TRANSLATE_NOOP("SingleInstance", "Quillkeeper is already running.");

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

private:
    int m_fd = -1;
};

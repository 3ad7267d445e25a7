#pragma once

#include "AgeFormat.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

// The password of a locked data file, held in guarded memory while the file is open, and the
// key the next save locks with. scrypt takes a good part of a second by design, so a worker
// thread makes each key ahead: one when the lock is made and another right after each save
// takes one. A save that comes before the next key is ready waits for it.
//
// While any lock lives the process makes no core dump.
class CStoreLock
{
public:
    // Takes the password and starts making the first key.
    explicit CStoreLock(secret::CGuardedBytes password, int nWorkFactor = age::kNewWorkFactor);
    // Waits for the worker; the password and any key are wiped as they are freed.
    ~CStoreLock();
    CStoreLock(const CStoreLock&) = delete;
    CStoreLock& operator=(const CStoreLock&) = delete;

    // The key for one save, and the worker set to make the next. Throws std::bad_alloc when
    // the key could not be made (scrypt found no room). *pbWaited tells whether it had to wait.
    age::ReadyKey TakeReadyKey(bool* pbWaited = nullptr);

    // Whether candidate is the password, compared in constant time.
    bool IsPassword(const secret::CGuardedBytes& candidate) const;
    // A copy of the password in guarded memory, to open the file again with it.
    secret::CGuardedBytes CopyPassword() const;
    int GetWorkFactor() const { return m_nWorkFactor; }

private:
    void Work();

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    secret::CGuardedBytes m_password;
    const int m_nWorkFactor;
    std::optional<age::ReadyKey> m_ready;
    bool m_bWanted = true;  // the worker is to make a key
    bool m_bFailed = false; // the last attempt found no room
    bool m_bStop = false;
    std::thread m_worker;
};

#pragma once

#include "AgeFormat.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

// The password of a locked data file, held in guarded memory while the file is open, and the
// key the next save locks with. scrypt takes a good part of a second by design, so a worker
// thread makes each key ahead: one when the lock is made and another right after each save
// takes one. A save that comes before the next key is ready waits for it.
//
// While a lock or its worker lives the process makes no core dump. A lock that goes while
// its worker is deriving a key does not wait for it: the worker ends on its own and frees the
// password and the key then, so closing a locked file costs no derivation.
class CStoreLock
{
public:
    // Takes the password and starts making the first key.
    explicit CStoreLock(secret::CGuardedBytes password, int nWorkFactor = age::kNewWorkFactor);
    // Tells the worker to end; the password and any key are wiped as they are freed, by the
    // worker when it is still deriving a key.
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
    // What the lock and its worker share; it goes with the last of them.
    struct State
    {
        State(secret::CGuardedBytes password, int nWorkFactor);
        ~State();
        std::mutex mutex;
        std::condition_variable changed;
        secret::CGuardedBytes password;
        const int nWorkFactor;
        std::optional<age::ReadyKey> ready;
        bool bWanted = true;  // the worker is to make a key
        bool bFailed = false; // the last attempt found no room
        bool bStop = false;
    };
    static void Work(const std::shared_ptr<State>& state);

    const int m_nWorkFactor;
    std::shared_ptr<State> m_state;
};

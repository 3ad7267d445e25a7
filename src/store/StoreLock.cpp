#include "StoreLock.h"

#include <sodium.h>

#include <new>
#include <sys/prctl.h>
#include <thread>

namespace
{
// Core dumps stay off while any lock's secrets live: a dump would hold the password and the
// plain bytes of the file. The mutex is never destroyed, as a worker may still end after the
// program's static objects are gone.
std::mutex& DumpMutex()
{
    static auto* pMutex = new std::mutex;
    return *pMutex;
}
int g_nLocks = 0;

void HoldNoDumps()
{
    const std::lock_guard<std::mutex> guard(DumpMutex());
    if (g_nLocks++ == 0)
        ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

void ReleaseNoDumps()
{
    const std::lock_guard<std::mutex> guard(DumpMutex());
    if (--g_nLocks == 0)
        ::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
}
} // namespace

CStoreLock::State::State(secret::CGuardedBytes pw, int nFactor)
    : password(std::move(pw)), nWorkFactor(nFactor)
{
    HoldNoDumps();
}

CStoreLock::State::~State()
{
    ready.reset();
    password = secret::CGuardedBytes();
    ReleaseNoDumps();
}

CStoreLock::CStoreLock(secret::CGuardedBytes password, int nWorkFactor)
    : m_nWorkFactor(nWorkFactor), m_state(std::make_shared<State>(std::move(password), nWorkFactor))
{
    std::thread([state = m_state] { Work(state); }).detach();
}

CStoreLock::~CStoreLock()
{
    {
        const std::lock_guard<std::mutex> guard(m_state->mutex);
        m_state->bStop = true;
    }
    m_state->changed.notify_all();
}

void CStoreLock::Work(const std::shared_ptr<State>& state)
{
    State& s = *state;
    std::unique_lock<std::mutex> lock(s.mutex);
    for (;;)
    {
        s.changed.wait(lock, [&s] { return s.bStop || s.bWanted; });
        if (s.bStop)
            return;
        s.bWanted = false;
        // scrypt runs on a copy of the password, without the mutex, so that nothing else
        // waits for it but a save that needs its key.
        std::optional<age::ReadyKey> key;
        try
        {
            const secret::CGuardedBytes password =
                secret::GuardedCopy(s.password.Read().Data(), s.password.Size());
            lock.unlock();
            key = age::MakeReadyKey(password, s.nWorkFactor);
        }
        catch (const std::bad_alloc&)
        {
        }
        if (!lock.owns_lock())
            lock.lock();
        s.bFailed = !key;
        s.ready = std::move(key);
        s.changed.notify_all();
    }
}

age::ReadyKey CStoreLock::TakeReadyKey(bool* pbWaited)
{
    State& s = *m_state;
    std::unique_lock<std::mutex> lock(s.mutex);
    const bool bWait = !s.ready && !s.bFailed;
    if (pbWaited)
        *pbWaited = bWait;
    s.changed.wait(lock, [&s] { return s.ready || s.bFailed; });
    if (!s.ready)
    {
        // Try again at the next save.
        s.bFailed = false;
        s.bWanted = true;
        lock.unlock();
        s.changed.notify_all();
        throw std::bad_alloc();
    }
    age::ReadyKey key = std::move(*s.ready);
    s.ready.reset();
    s.bWanted = true;
    lock.unlock();
    s.changed.notify_all();
    return key;
}

bool CStoreLock::IsPassword(const secret::CGuardedBytes& candidate) const
{
    const std::lock_guard<std::mutex> guard(m_state->mutex);
    const secret::CGuardedBytes& password = m_state->password;
    if (candidate.Size() != password.Size())
        return false;
    if (candidate.Size() == 0)
        return true;
    const auto a = candidate.Read();
    const auto b = password.Read();
    return sodium_memcmp(a.Data(), b.Data(), a.Size()) == 0;
}

secret::CGuardedBytes CStoreLock::CopyPassword() const
{
    const std::lock_guard<std::mutex> guard(m_state->mutex);
    const secret::CGuardedBytes& password = m_state->password;
    if (password.Size() == 0)
        return secret::CGuardedBytes();
    return secret::GuardedCopy(password.Read().Data(), password.Size());
}

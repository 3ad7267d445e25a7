#include "StoreLock.h"

#include <sodium.h>

#include <new>
#include <sys/prctl.h>

namespace
{
// Core dumps stay off while any lock lives: a dump would hold the password and the plain
// bytes of the file.
std::mutex g_dumpMutex;
int g_nLocks = 0;

void HoldNoDumps()
{
    const std::lock_guard<std::mutex> guard(g_dumpMutex);
    if (g_nLocks++ == 0)
        ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

void ReleaseNoDumps()
{
    const std::lock_guard<std::mutex> guard(g_dumpMutex);
    if (--g_nLocks == 0)
        ::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
}
} // namespace

CStoreLock::CStoreLock(secret::CGuardedBytes password, int nWorkFactor)
    : m_password(std::move(password)), m_nWorkFactor(nWorkFactor)
{
    HoldNoDumps();
    m_worker = std::thread([this] { Work(); });
}

CStoreLock::~CStoreLock()
{
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        m_bStop = true;
    }
    m_changed.notify_all();
    m_worker.join();
    m_ready.reset();
    m_password = secret::CGuardedBytes();
    ReleaseNoDumps();
}

void CStoreLock::Work()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;)
    {
        m_changed.wait(lock, [this] { return m_bStop || m_bWanted; });
        if (m_bStop)
            return;
        m_bWanted = false;
        // scrypt runs on a copy of the password, without the mutex, so that nothing else
        // waits for it but a save that needs its key.
        std::optional<age::ReadyKey> key;
        try
        {
            const secret::CGuardedBytes password =
                secret::GuardedCopy(m_password.Read().Data(), m_password.Size());
            lock.unlock();
            key = age::MakeReadyKey(password, m_nWorkFactor);
        }
        catch (const std::bad_alloc&)
        {
        }
        if (!lock.owns_lock())
            lock.lock();
        m_bFailed = !key;
        m_ready = std::move(key);
        m_changed.notify_all();
    }
}

age::ReadyKey CStoreLock::TakeReadyKey(bool* pbWaited)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const bool bWait = !m_ready && !m_bFailed;
    if (pbWaited)
        *pbWaited = bWait;
    m_changed.wait(lock, [this] { return m_ready || m_bFailed; });
    if (!m_ready)
    {
        // Try again at the next save.
        m_bFailed = false;
        m_bWanted = true;
        lock.unlock();
        m_changed.notify_all();
        throw std::bad_alloc();
    }
    age::ReadyKey key = std::move(*m_ready);
    m_ready.reset();
    m_bWanted = true;
    lock.unlock();
    m_changed.notify_all();
    return key;
}

bool CStoreLock::IsPassword(const secret::CGuardedBytes& candidate) const
{
    const std::lock_guard<std::mutex> guard(m_mutex);
    if (candidate.Size() != m_password.Size())
        return false;
    if (candidate.Size() == 0)
        return true;
    const auto a = candidate.Read();
    const auto b = m_password.Read();
    return sodium_memcmp(a.Data(), b.Data(), a.Size()) == 0;
}

secret::CGuardedBytes CStoreLock::CopyPassword() const
{
    const std::lock_guard<std::mutex> guard(m_mutex);
    if (m_password.Size() == 0)
        return secret::CGuardedBytes();
    return secret::GuardedCopy(m_password.Read().Data(), m_password.Size());
}

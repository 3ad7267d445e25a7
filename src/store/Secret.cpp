/*
 * Holds secret bytes in two kinds of owner: CGuardedBytes on libsodium's guarded heap, unlocked
 * while a CAccess lives, and CWipedBuffer on the ordinary heap, zeroed before it is freed.
 * Accesses share a count and a writable flag kept in the object they point at, and Protect turns
 * these into page protection. Moves hand over the pointer but not that count, so no access may be
 * alive when a CGuardedBytes is moved.
 */
#include "Secret.h"

#include <sodium.h>

#include <cstring>
#include <new>
#include <utility>

namespace secret
{

bool InitSodium()
{
    // sodium_init may run more than once and from several threads; it answers 1 once done.
    static const bool bReady = sodium_init() >= 0;
    return bReady;
}

CGuardedBytes::CGuardedBytes(size_t nSize)
{
    // An empty object owns no block, which is why Protect and Release test the pointer.
    if (nSize == 0)
        return;
    if (!InitSodium())
        throw std::bad_alloc();
    m_pData = static_cast<unsigned char*>(sodium_malloc(nSize));
    if (!m_pData)
        throw std::bad_alloc();
    m_nSize = nSize;
    // Must come before the pages are locked, as a write after that would fault.
    std::memset(m_pData, 0, nSize);
    sodium_mprotect_noaccess(m_pData);
}

CGuardedBytes::~CGuardedBytes()
{
    Release();
}

CGuardedBytes::CGuardedBytes(CGuardedBytes&& other) noexcept
    : m_pData(std::exchange(other.m_pData, nullptr)), m_nSize(std::exchange(other.m_nSize, 0))
{
}

CGuardedBytes& CGuardedBytes::operator=(CGuardedBytes&& other) noexcept
{
    // Without this test a self-move would free the very block it is about to keep.
    if (this != &other)
    {
        Release();
        m_pData = std::exchange(other.m_pData, nullptr);
        m_nSize = std::exchange(other.m_nSize, 0);
    }
    return *this;
}

void CGuardedBytes::Release() noexcept
{
    // sodium_free wipes the bytes and takes the protection off itself.
    if (m_pData)
        sodium_free(m_pData);
    m_pData = nullptr;
    m_nSize = 0;
    m_nReaders = 0;
}

void CGuardedBytes::Protect() const
{
    if (!m_pData)
        return;
    if (m_nReaders == 0)
        sodium_mprotect_noaccess(m_pData);
    else if (m_bWritable)
        sodium_mprotect_readwrite(m_pData);
    else
        sodium_mprotect_readonly(m_pData);
}

CGuardedBytes::CAccess::CAccess(const CGuardedBytes& bytes, bool bWrite) : m_pBytes(&bytes)
{
    // A write access joining a read one takes the count from 1 to 2 and makes the pages writable
    // for both.
    if (bytes.m_nReaders++ == 0)
        bytes.m_bWritable = bWrite;
    else
        bytes.m_bWritable = bytes.m_bWritable || bWrite;
    bytes.Protect();
}

CGuardedBytes::CAccess::~CAccess()
{
    // The flag falls only at zero: if the writer of two accesses ends first, the pages stay
    // writable until the reader ends too.
    if (--m_pBytes->m_nReaders == 0)
        m_pBytes->m_bWritable = false;
    m_pBytes->Protect();
}

CWipedBuffer::CWipedBuffer(size_t nCapacity)
    : m_pData(nCapacity ? new unsigned char[nCapacity] : nullptr), m_nCapacity(nCapacity)
{
}

CWipedBuffer::~CWipedBuffer()
{
    Release();
}

CWipedBuffer::CWipedBuffer(CWipedBuffer&& other) noexcept
    : m_pData(std::exchange(other.m_pData, nullptr)), m_nSize(std::exchange(other.m_nSize, 0)),
      m_nCapacity(std::exchange(other.m_nCapacity, 0))
{
}

CWipedBuffer& CWipedBuffer::operator=(CWipedBuffer&& other) noexcept
{
    if (this != &other)
    {
        Release();
        m_pData = std::exchange(other.m_pData, nullptr);
        m_nSize = std::exchange(other.m_nSize, 0);
        m_nCapacity = std::exchange(other.m_nCapacity, 0);
    }
    return *this;
}

void CWipedBuffer::Clear()
{
    // Wipes just the bytes held and keeps the block for reuse.
    Wipe(m_pData, m_nSize);
    m_nSize = 0;
}

void CWipedBuffer::Release() noexcept
{
    // Everything that was ever written lies below the capacity: wipe all of it.
    Wipe(m_pData, m_nCapacity);
    delete[] m_pData;
    m_pData = nullptr;
    m_nSize = 0;
    m_nCapacity = 0;
}

CGuardedBytes GuardedCopy(const void* pData, size_t nSize)
{
    CGuardedBytes bytes(nSize);
    if (nSize != 0)
    {
        // The access ends with this block, so the bytes are locked again before they are returned.
        const auto access = bytes.Write();
        std::memcpy(access.Data(), pData, nSize);
    }
    return bytes;
}

void Wipe(void* pData, size_t nSize)
{
    if (pData && nSize != 0)
        sodium_memzero(pData, nSize);
}

} // namespace secret

#pragma once

#include <cstddef>

// Memory for secrets (a password, the keys derived from it) from libsodium's guarded heap:
// guard pages on both sides, kept out of swap where the system allows, unreadable while not
// in use, and wiped when freed.
namespace secret
{

// Initialises libsodium once; safe from any thread. False when it cannot be used.
bool InitSodium();

class CGuardedBytes
{
public:
    CGuardedBytes() = default;
    // Throws std::bad_alloc when the guarded heap has no room.
    explicit CGuardedBytes(size_t nSize);
    ~CGuardedBytes();
    CGuardedBytes(CGuardedBytes&& other) noexcept;
    CGuardedBytes& operator=(CGuardedBytes&& other) noexcept;
    CGuardedBytes(const CGuardedBytes&) = delete;
    CGuardedBytes& operator=(const CGuardedBytes&) = delete;

    size_t Size() const { return m_nSize; }
    bool IsEmpty() const { return m_nSize == 0; }

    // While an access lives the bytes can be read (and written, for a writable one); when
    // the last access ends they are locked again.
    class CAccess
    {
    public:
        CAccess(const CGuardedBytes& bytes, bool bWrite);
        ~CAccess();
        CAccess(const CAccess&) = delete;
        CAccess& operator=(const CAccess&) = delete;
        unsigned char* Data() const { return m_pBytes->m_pData; }
        size_t Size() const { return m_pBytes->m_nSize; }

    private:
        const CGuardedBytes* m_pBytes;
    };
    CAccess Read() const { return CAccess(*this, false); }
    CAccess Write() { return CAccess(*this, true); }

private:
    void Release() noexcept;
    void Protect() const;

    unsigned char* m_pData = nullptr;
    size_t m_nSize = 0;
    mutable int m_nReaders = 0;
    mutable bool m_bWritable = false;
};

// A buffer of plain bytes that were locked (a locked file's contents), wiped before it is
// freed. Its capacity is fixed when it is made, so that no copy is left behind by growing.
class CWipedBuffer
{
public:
    CWipedBuffer() = default;
    // Throws std::bad_alloc.
    explicit CWipedBuffer(size_t nCapacity);
    ~CWipedBuffer();
    CWipedBuffer(CWipedBuffer&& other) noexcept;
    CWipedBuffer& operator=(CWipedBuffer&& other) noexcept;
    CWipedBuffer(const CWipedBuffer&) = delete;
    CWipedBuffer& operator=(const CWipedBuffer&) = delete;

    unsigned char* Data() { return m_pData; }
    const unsigned char* Data() const { return m_pData; }
    size_t Size() const { return m_nSize; }
    size_t Capacity() const { return m_nCapacity; }
    // Room after the bytes held, and taking nSize of it as held.
    unsigned char* End() { return m_pData + m_nSize; }
    void Grow(size_t nSize) { m_nSize += nSize; }
    void Clear();

private:
    void Release() noexcept;

    unsigned char* m_pData = nullptr;
    size_t m_nSize = 0;
    size_t m_nCapacity = 0;
};

// Copies nSize bytes into new guarded memory.
CGuardedBytes GuardedCopy(const void* pData, size_t nSize);

// Overwrites nSize bytes with zeros in a way the compiler keeps.
void Wipe(void* pData, size_t nSize);

} // namespace secret

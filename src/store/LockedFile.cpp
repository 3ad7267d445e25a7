#include "LockedFile.h"

#include "AgeFormat.h"
#include "DataReader.h"
#include "FileError.h"
#include "StoreLock.h"

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <unistd.h>
#include <vector>

namespace
{

StoreReadError DamagedHeader()
{
    return StoreReadError(StoreReadError::Kind::BadFormat,
                          QCoreApplication::translate(
                              "LockedFile", "The header of the locked data file is damaged."));
}

// Reads the whole file: a locked file is opened in memory, and its bytes are no secret.
std::vector<unsigned char> ReadWhole(int fd, qint64 nSize, const QString& strPath)
{
    std::vector<unsigned char> bytes;
    try
    {
        bytes.resize(static_cast<size_t>(nSize));
    }
    catch (const std::bad_alloc&)
    {
        throw StoreReadError(StoreReadError::Kind::OutOfMemory,
                             QStringLiteral("There is not enough memory to read the data file."));
    }
    size_t nRead = 0;
    while (nRead < bytes.size())
    {
        const ssize_t n =
            ::pread(fd, bytes.data() + nRead, bytes.size() - nRead, static_cast<off_t>(nRead));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw StoreReadError(StoreReadError::Kind::Io, FileErrorMessage(errno, strPath));
        if (n == 0)
            break; // cut since it was opened: the envelope tells what is missing
        nRead += static_cast<size_t>(n);
    }
    bytes.resize(nRead);
    return bytes;
}

// The first bytes read for the header; larger files are opened as a stream.
constexpr qint64 kHeadBytes = 64 * 1024;

// Reads nSize bytes at offset nAt, fewer when the file ends first (cut since it was opened).
size_t ReadAt(int fd, off_t nAt, unsigned char* pInto, size_t nSize, const QString& strPath)
{
    size_t nRead = 0;
    while (nRead < nSize)
    {
        const ssize_t n =
            ::pread(fd, pInto + nRead, nSize - nRead, nAt + static_cast<off_t>(nRead));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw StoreReadError(StoreReadError::Kind::Io, FileErrorMessage(errno, strPath));
        if (n == 0)
            break;
        nRead += static_cast<size_t>(n);
    }
    return nRead;
}

// The payload of a locked file opened chunk by chunk as a reader asks for its plain bytes: the
// sealed chunks are read several at a time into one reused buffer, and opened straight into
// the reader's window.
class CLockedStream
{
public:
    CLockedStream(int fd, qint64 nFileSize, size_t nPayloadStart,
                  const secret::CGuardedBytes& fileKey, const QString& strPath)
        : m_fd(fd), m_strPath(strPath), m_pending(age::kChunkBytes)
    {
        unsigned char nonce[age::kNonceBytes] = {};
        const qint64 nPayload = nFileSize - static_cast<qint64>(nPayloadStart);
        if (nPayload < static_cast<qint64>(age::kNonceBytes) ||
            ReadAt(fd, static_cast<off_t>(nPayloadStart), nonce, sizeof nonce, strPath) !=
                sizeof nonce)
        {
            m_bEnd = m_bDamaged = true; // no nonce, so not even a first chunk
            return;
        }
        try
        {
            m_opener.emplace(nonce, fileKey);
            m_sealed.resize(kBatch * age::kSealedChunkBytes);
        }
        catch (const std::bad_alloc&)
        {
            throw StoreReadError(
                StoreReadError::Kind::OutOfMemory,
                QStringLiteral("There is not enough memory to read the data file."));
        }
        m_nNext = static_cast<off_t>(nPayloadStart + age::kNonceBytes);
        m_nLeft = nPayload - static_cast<qint64>(age::kNonceBytes);
    }

    // What the payload holds when whole, as its size tells.
    qint64 PlainSize() const
    {
        const auto nSealed = static_cast<qint64>(age::kSealedChunkBytes);
        const qint64 nChunks = (m_nLeft + nSealed - 1) / nSealed;
        return std::max<qint64>(0, m_nLeft - nChunks * static_cast<qint64>(age::kTagBytes));
    }

    bool IsDamaged() const { return m_bDamaged; }

    // Puts up to nRoom plain bytes at p; 0 at the end (or at damage).
    qint64 Fill(char* p, qint64 nRoom)
    {
        qint64 nGiven = 0;
        const auto nChunk = static_cast<qint64>(age::kChunkBytes);
        while (nGiven < nRoom)
        {
            if (m_nPendingAt < m_pending.Size())
            {
                const qint64 n =
                    std::min(nRoom - nGiven, static_cast<qint64>(m_pending.Size() - m_nPendingAt));
                std::memcpy(p + nGiven, m_pending.Data() + m_nPendingAt, static_cast<size_t>(n));
                m_nPendingAt += static_cast<size_t>(n);
                nGiven += n;
                continue;
            }
            if (m_bEnd)
                break;
            if (nRoom - nGiven >= nChunk)
            {
                nGiven +=
                    static_cast<qint64>(OpenNext(reinterpret_cast<unsigned char*>(p + nGiven)));
                continue;
            }
            if (nGiven > 0)
                break; // less room than a chunk: the next call has more
            m_pending.Clear();
            m_pending.Grow(OpenNext(m_pending.Data()));
            m_nPendingAt = 0;
        }
        return nGiven;
    }

    // Opens what the reader left, to the last chunk: false when the payload is damaged.
    bool OpenRest()
    {
        while (!m_bEnd)
        {
            m_pending.Clear();
            m_pending.Grow(OpenNext(m_pending.Data()));
        }
        m_pending.Clear();
        return !m_bDamaged;
    }

private:
    // Opens the next chunk into pOut (room for a chunk): its plain bytes.
    size_t OpenNext(unsigned char* pOut)
    {
        if (m_nBatchAt == m_nBatch)
        {
            // The next sealed chunks; a file cut since it was opened ends where it ends.
            const auto nWant = static_cast<size_t>(
                std::min<qint64>(m_nLeft, static_cast<qint64>(m_sealed.size())));
            m_nBatch = ReadAt(m_fd, m_nNext, m_sealed.data(), nWant, m_strPath);
            m_nBatchAt = 0;
            m_nNext += static_cast<off_t>(m_nBatch);
            if (m_nBatch < nWant)
                m_nLeft = static_cast<qint64>(m_nBatch);
        }
        const bool bRest = m_nLeft <= static_cast<qint64>(age::kSealedChunkBytes);
        const size_t nSealed = bRest ? static_cast<size_t>(m_nLeft) : age::kSealedChunkBytes;
        size_t nOut = 0;
        if (m_opener->Open(m_sealed.data() + m_nBatchAt, nSealed, bRest, pOut, nOut) !=
            age::Error::None)
            m_bDamaged = m_bEnd = true;
        m_bEnd = m_bEnd || bRest;
        m_nBatchAt += nSealed;
        m_nLeft -= static_cast<qint64>(nSealed);
        return nOut;
    }

    static constexpr size_t kBatch = 16; // sealed chunks read at once: about 1 MiB

    int m_fd;
    const QString& m_strPath;
    std::optional<age::CPayloadOpener> m_opener;
    std::vector<unsigned char> m_sealed;
    size_t m_nBatch = 0;
    size_t m_nBatchAt = 0;
    off_t m_nNext = 0;              // where the next batch starts in the file
    qint64 m_nLeft = 0;             // sealed bytes not yet opened
    secret::CWipedBuffer m_pending; // a chunk opened for a reader with less room than that
    size_t m_nPendingAt = 0;
    bool m_bEnd = false;
    bool m_bDamaged = false;
};

} // namespace

bool IsLockedFile(int fd)
{
    unsigned char head[64];
    ssize_t n = 0;
    do
        n = ::pread(fd, head, sizeof head, 0);
    while (n < 0 && errno == EINTR);
    return n > 0 && age::DetectEnvelope(head, static_cast<size_t>(n)) != age::Envelope::Plain;
}

StoreReadError LockedContentsDamaged()
{
    return StoreReadError(
        StoreReadError::Kind::BadFormat,
        QCoreApplication::translate("LockedFile",
                                    "The contents of the locked data file are damaged: only "
                                    "what comes before the damage could be read."));
}

using datafile::Reader;

void ItemStore::SetPassword(const secret::CGuardedBytes& password, int nWorkFactor)
{
    if (password.IsEmpty())
    {
        m_lock.reset();
        return;
    }
    m_lock = std::make_shared<CStoreLock>(
        secret::GuardedCopy(password.Read().Data(), password.Size()), nWorkFactor);
}

secret::CGuardedBytes ItemStore::UnlockFile(const unsigned char* pFile, const age::Header& header)
{
    // The password the store holds is tried first (a revert, or the file changed outside);
    // only when it fails is the user asked.
    std::optional<secret::CGuardedBytes> password;
    if (m_lock)
        password = m_lock->CopyPassword();
    bool bWrongBefore = false;
    secret::CGuardedBytes fileKey;
    for (;;)
    {
        if (!password)
        {
            if (!m_passwordPrompt)
                throw DataFileOpenError(m_strFilePath, DataFileOpenError::Cause::NoPassword);
            password = m_passwordPrompt(m_strFilePath, bWrongBefore);
            if (!password)
                throw PasswordNotGiven();
        }
        secret::CGuardedBytes wrapKey;
        try
        {
            wrapKey = age::DeriveWrapKey(*password, header.salt, header.nWorkFactor);
        }
        catch (const std::bad_alloc&)
        {
            throw DataFileOpenError(m_strFilePath, DataFileOpenError::Cause::NoKeyMemory);
        }
        const age::Error error = age::UnlockHeader(pFile, header, wrapKey, fileKey);
        if (error == age::Error::None)
            break;
        if (error != age::Error::WrongPassword)
            throw DamagedHeader();
        password.reset();
        bWrongBefore = true;
    }
    // Saves lock with this password from now on, at the work factor the file was locked with;
    // a store that never saves drops it.
    if (m_bReadOnly)
        m_lock.reset();
    else if (!m_lock || !m_lock->IsPassword(*password) ||
             m_lock->GetWorkFactor() != header.nWorkFactor)
        m_lock = std::make_shared<CStoreLock>(std::move(*password), header.nWorkFactor);
    return fileKey;
}

void ItemStore::ReadLockedFile(int fd, qint64 nSize, const std::function<void(Reader&)>& read)
{
    // The header is read from the first bytes. The whole file is read only when it is armored
    // (its binary is made in memory), or when its header does not check out in those bytes,
    // so that what it is taken for is what its whole header says.
    std::vector<unsigned char> file =
        ReadWhole(fd, std::min<qint64>(nSize, kHeadBytes), m_strFilePath);
    bool bWhole = static_cast<qint64>(file.size()) >= nSize;
    if (age::DetectEnvelope(file.data(), file.size()) == age::Envelope::Armored)
    {
        if (!bWhole)
            file = ReadWhole(fd, nSize, m_strFilePath);
        bWhole = true;
        std::vector<unsigned char> binary;
        if (age::Dearmor(file.data(), file.size(), binary) != age::Error::None)
            throw DamagedHeader();
        file.swap(binary);
    }

    // Whatever the header says that this program does not open is said before any password
    // is asked, and such a file is never taken for a damaged one.
    age::Header header;
    age::Error error = age::ParseHeader(file.data(), file.size(), header);
    if (error != age::Error::None && !bWhole)
    {
        file = ReadWhole(fd, nSize, m_strFilePath);
        bWhole = true;
        error = age::ParseHeader(file.data(), file.size(), header);
    }
    switch (error)
    {
    case age::Error::None:
        break;
    case age::Error::UnknownVersion:
        throw DataFileOpenError(m_strFilePath, DataFileOpenError::Cause::LockVersion);
    case age::Error::UnsupportedRecipient:
        throw DataFileOpenError(m_strFilePath, DataFileOpenError::Cause::NotPassword);
    case age::Error::WorkFactorTooHigh:
        throw DataFileOpenError(m_strFilePath, DataFileOpenError::Cause::WorkFactor);
    default:
        throw DamagedHeader();
    }

    const secret::CGuardedBytes fileKey = UnlockFile(file.data(), header);

    bool bDamaged = false;
    auto readAsFarAsItGoes = [&](Reader& r)
    {
        if (!bDamaged)
        {
            read(r);
            return;
        }
        // What the chunks before the damage held is read as far as it goes: the items read
        // in full stay, whatever the reader made of the cut.
        try
        {
            read(r);
        }
        catch (const StoreReadError&)
        {
        }
    };
    if (bWhole)
    {
        // In memory: small files, and armored ones.
        secret::CWipedBuffer plain;
        try
        {
            bDamaged = age::DecryptPayload(file.data() + header.nPayloadStart,
                                           file.size() - header.nPayloadStart, fileKey,
                                           plain) != age::Error::None;
        }
        catch (const std::bad_alloc&)
        {
            throw StoreReadError(
                StoreReadError::Kind::OutOfMemory,
                QStringLiteral("There is not enough memory to read the data file."));
        }
        Reader r(reinterpret_cast<const char*>(plain.Data()), static_cast<qint64>(plain.Size()));
        readAsFarAsItGoes(r);
        if (bDamaged)
            throw LockedContentsDamaged();
        return;
    }

    // A large file is opened chunk by chunk as the reader goes, through a window, as a plain
    // file is read: neither the whole file nor all of its plain bytes are held at once.
    CLockedStream stream(fd, nSize, header.nPayloadStart, fileKey, m_strFilePath);
    {
        Reader r([&stream](char* p, qint64 n) { return stream.Fill(p, n); }, stream.PlainSize());
        try
        {
            read(r);
        }
        catch (const StoreReadError&)
        {
            if (!stream.IsDamaged())
                throw;
        }
    }
    // The rest must open as well, up to the last chunk, for the file to be whole.
    if (!stream.OpenRest())
        throw LockedContentsDamaged();
}

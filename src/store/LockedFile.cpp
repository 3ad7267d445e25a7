#include "LockedFile.h"

#include "AgeFormat.h"
#include "DataReader.h"
#include "FileError.h"
#include "StoreLock.h"

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <thread>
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

// The error of a locked file whose contents fail after its header checked out.
StoreReadError LockedContentsDamaged()
{
    return StoreReadError(
        StoreReadError::Kind::BadFormat,
        QCoreApplication::translate("LockedFile",
                                    "The contents of the locked data file are damaged: only "
                                    "what comes before the damage could be read."));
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
constexpr qint64 kHeadBytes = qint64{64} * 1024;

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

// The payload of a locked file opened chunk by chunk as a reader asks for its plain bytes. A
// worker thread stays ahead of the reader on the other core: it reads the sealed chunks a batch
// at a time and opens them where they lie, while the reader copies out the batch before.
class CLockedStream
{
public:
    CLockedStream(int fd, qint64 nFileSize, size_t nPayloadStart,
                  const secret::CGuardedBytes& fileKey, const QString& strPath)
        : m_fd(fd), m_strPath(strPath)
    {
        unsigned char nonce[age::kNonceBytes] = {};
        const qint64 nPayload = nFileSize - static_cast<qint64>(nPayloadStart);
        if (nPayload < static_cast<qint64>(age::kNonceBytes) ||
            ReadAt(fd, static_cast<off_t>(nPayloadStart), nonce, sizeof nonce, strPath) !=
                sizeof nonce)
        {
            m_bDamaged = true; // no nonce, so not even a first chunk
            return;
        }
        m_nNext = static_cast<off_t>(nPayloadStart + age::kNonceBytes);
        m_nLeft = nPayload - static_cast<qint64>(age::kNonceBytes);
        m_nPlainSize = PlainSizeOf(m_nLeft);
        try
        {
            m_opener.emplace(nonce, fileKey);
            for (Batch& batch : m_batches)
                batch.sealed.resize(kBatchChunks * age::kSealedChunkBytes);
            m_worker = std::thread([this] { Work(); });
        }
        catch (const std::bad_alloc&)
        {
            throw StoreReadError(
                StoreReadError::Kind::OutOfMemory,
                QStringLiteral("There is not enough memory to read the data file."));
        }
    }
    ~CLockedStream()
    {
        if (m_worker.joinable())
        {
            {
                const std::lock_guard<std::mutex> guard(m_mutex);
                m_bStop = true;
            }
            m_changed.notify_all();
            m_worker.join();
        }
        for (Batch& batch : m_batches)
            secret::Wipe(batch.sealed.data(), batch.sealed.size());
    }
    CLockedStream(const CLockedStream&) = delete;
    CLockedStream& operator=(const CLockedStream&) = delete;

    // What the payload holds when whole, as its size tells.
    qint64 PlainSize() const { return m_nPlainSize; }

    // Whether a chunk failed to open (known once the reader got there).
    bool IsDamaged() const { return m_bDamaged; }

    // Puts up to nRoom plain bytes at p; 0 at the end (or at damage).
    qint64 Fill(char* p, qint64 nRoom)
    {
        qint64 nGiven = 0;
        while (nGiven < nRoom)
        {
            Batch* pBatch = Current();
            if (!pBatch)
                break;
            if (m_nChunk == pBatch->nChunks)
            {
                Release();
                continue;
            }
            const size_t nPlain = pBatch->plain[m_nChunk];
            const auto n = static_cast<size_t>(
                std::min<qint64>(nRoom - nGiven, static_cast<qint64>(nPlain - m_nAt)));
            std::memcpy(p + nGiven,
                        pBatch->sealed.data() + m_nChunk * age::kSealedChunkBytes + m_nAt, n);
            nGiven += static_cast<qint64>(n);
            m_nAt += n;
            if (m_nAt == nPlain)
            {
                ++m_nChunk;
                m_nAt = 0;
            }
        }
        return nGiven;
    }

    // Opens what the reader left, to the last chunk: false when the payload is damaged.
    bool OpenRest()
    {
        while (Current())
            Release();
        return !m_bDamaged;
    }

private:
    static constexpr size_t kBatchChunks = 16; // sealed chunks read at once: about 1 MiB
    static constexpr size_t kBatches = 3;

    struct Batch
    {
        std::vector<unsigned char> sealed; // opened in place: chunk k's plain bytes at its start
        size_t plain[kBatchChunks] = {};   // each chunk's plain bytes
        size_t nChunks = 0;
        bool bLast = false;    // nothing comes after this batch
        bool bDamaged = false; // its last chunk did not open
        std::exception_ptr error;
    };

    static qint64 PlainSizeOf(qint64 nSealed)
    {
        const auto nChunk = static_cast<qint64>(age::kSealedChunkBytes);
        const qint64 nChunks = (nSealed + nChunk - 1) / nChunk;
        return std::max<qint64>(0, nSealed - nChunks * static_cast<qint64>(age::kTagBytes));
    }

    // The batch the reader is at, once the worker has opened it; nullptr at the end.
    Batch* Current()
    {
        if (m_bEnded)
            return nullptr;
        if (!m_worker.joinable())
        {
            m_bEnded = true; // no payload at all
            return nullptr;
        }
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_nOpened > m_nRead; });
        Batch& batch = m_batches[m_nRead % kBatches];
        if (batch.error)
            std::rethrow_exception(batch.error);
        return &batch;
    }

    // The reader is done with the current batch: its buffer goes back to the worker.
    void Release()
    {
        const Batch& batch = m_batches[m_nRead % kBatches];
        if (batch.bDamaged)
            m_bDamaged = true;
        if (batch.bLast)
            m_bEnded = true;
        m_nChunk = 0;
        m_nAt = 0;
        {
            const std::lock_guard<std::mutex> guard(m_mutex);
            ++m_nRead;
        }
        m_changed.notify_all();
    }

    void Work()
    {
        for (size_t nBatch = 0;; ++nBatch)
        {
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_changed.wait(lock, [&] { return m_bStop || nBatch - m_nRead < kBatches; });
                if (m_bStop)
                    return;
            }
            Batch& batch = m_batches[nBatch % kBatches];
            try
            {
                Fill(batch);
            }
            catch (...)
            {
                batch.error = std::current_exception();
                batch.bLast = true;
            }
            {
                const std::lock_guard<std::mutex> guard(m_mutex);
                ++m_nOpened;
            }
            m_changed.notify_all();
            if (batch.bLast)
                return;
        }
    }

    // The worker's part: reads the next sealed chunks and opens them.
    void Fill(Batch& batch)
    {
        // A file cut since it was opened ends where it ends.
        const auto nWant = static_cast<size_t>(
            std::min<qint64>(m_nLeft, static_cast<qint64>(batch.sealed.size())));
        const size_t nGot = ReadAt(m_fd, m_nNext, batch.sealed.data(), nWant, m_strPath);
        m_nNext += static_cast<off_t>(nGot);
        if (nGot < nWant)
            m_nLeft = static_cast<qint64>(nGot);
        batch.nChunks = 0;
        size_t nAt = 0;
        for (;;)
        {
            const bool bRest = m_nLeft <= static_cast<qint64>(age::kSealedChunkBytes);
            const size_t nSealed = bRest ? static_cast<size_t>(m_nLeft) : age::kSealedChunkBytes;
            unsigned char* pChunk = batch.sealed.data() + nAt;
            size_t nOut = 0;
            const age::Error error = m_opener->Open(pChunk, nSealed, bRest, pChunk, nOut);
            batch.plain[batch.nChunks++] = nOut;
            m_nLeft -= static_cast<qint64>(nSealed);
            nAt += nSealed;
            if (error != age::Error::None || bRest)
            {
                batch.bDamaged = error != age::Error::None;
                batch.bLast = true;
                return;
            }
            if (batch.nChunks == kBatchChunks)
                return;
        }
    }

    const int m_fd;
    const QString& m_strPath;
    qint64 m_nPlainSize = 0;
    // The worker's alone once it runs.
    std::optional<age::CPayloadOpener> m_opener;
    off_t m_nNext = 0;  // where the next batch starts in the file
    qint64 m_nLeft = 0; // sealed bytes not yet read
    // The reader's alone.
    size_t m_nChunk = 0; // in the current batch
    size_t m_nAt = 0;    // in that chunk's plain bytes
    bool m_bEnded = false;
    bool m_bDamaged = false;

    Batch m_batches[kBatches];
    std::mutex m_mutex;
    std::condition_variable m_changed;
    size_t m_nOpened = 0; // batches the worker has opened
    size_t m_nRead = 0;   // batches the reader is done with
    bool m_bStop = false;
    std::thread m_worker;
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

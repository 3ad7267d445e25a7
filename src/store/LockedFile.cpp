#include "LockedFile.h"

#include "AgeFormat.h"
#include "FileError.h"
#include "StoreLock.h"

#include <QCoreApplication>

#include <cerrno>
#include <new>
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

secret::CWipedBuffer ItemStore::OpenLockedFile(int fd, qint64 nSize, bool& bDamaged)
{
    std::vector<unsigned char> file = ReadWhole(fd, nSize, m_strFilePath);
    if (age::DetectEnvelope(file.data(), file.size()) == age::Envelope::Armored)
    {
        std::vector<unsigned char> binary;
        if (age::Dearmor(file.data(), file.size(), binary) != age::Error::None)
            throw DamagedHeader();
        file.swap(binary);
    }

    // Whatever the header says that this program does not open is said before any password
    // is asked, and such a file is never taken for a damaged one.
    age::Header header;
    switch (age::ParseHeader(file.data(), file.size(), header))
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
        const age::Error error = age::UnlockHeader(file.data(), header, wrapKey, fileKey);
        if (error == age::Error::None)
            break;
        if (error != age::Error::WrongPassword)
            throw DamagedHeader();
        password.reset();
        bWrongBefore = true;
    }

    secret::CWipedBuffer plain;
    try
    {
        bDamaged = age::DecryptPayload(file.data() + header.nPayloadStart,
                                       file.size() - header.nPayloadStart, fileKey,
                                       plain) != age::Error::None;
    }
    catch (const std::bad_alloc&)
    {
        throw StoreReadError(StoreReadError::Kind::OutOfMemory,
                             QStringLiteral("There is not enough memory to read the data file."));
    }
    // Saves lock with this password from now on, at the work factor the file was locked with.
    if (!m_lock || !m_lock->IsPassword(*password) || m_lock->GetWorkFactor() != header.nWorkFactor)
        m_lock = std::make_shared<CStoreLock>(std::move(*password), header.nWorkFactor);
    return plain;
}

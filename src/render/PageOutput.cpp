#include "PageOutput.h"

#include "store/FileError.h"
#include "store/PosixIo.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Small writes are gathered so that a page of many items does not cost a system call per cell.
constexpr qsizetype BufferSize = qsizetype{64} * 1024;
} // namespace

FileWriteError::FileWriteError(int nErrno, const QString& strPath)
    : std::runtime_error(FileErrorMessage(nErrno, strPath).toStdString()), m_nErrno(nErrno),
      m_strMessage(FileErrorMessage(nErrno, strPath))
{
}

CFileOutput::~CFileOutput()
{
    try
    {
        Close();
    }
    catch (const FileWriteError&)
    {
        // A caller that wanted to know closed the file itself.
    }
}

bool CFileOutput::Open(const QString& strPath)
{
    if (IsOpen())
    {
        try
        {
            Close();
        }
        catch (const FileWriteError&)
        {
        }
    }
    const QByteArray path = QFile::encodeName(strPath);
    // Non-blocking only for the open: a named pipe nobody reads would otherwise hang the
    // window, and fails at once instead.
    const int fd =
        ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0)
        return false;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // An existing file keeps its mode through O_TRUNC; item text must not stay readable by
    // others. Only regular files: a device such as /dev/null keeps its mode.
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 07777) != 0600)
        ::fchmod(fd, 0600);
    m_fd = fd;
    m_strPath = strPath;
    m_buffer.clear();
    m_buffer.reserve(static_cast<size_t>(BufferSize));
    return true;
}

void CFileOutput::Write(const char* pData, qsizetype nSize)
{
    if (nSize <= 0)
        return;
    if (m_fd < 0)
        throw FileWriteError(EBADF, m_strPath);
    if (static_cast<qsizetype>(m_buffer.size()) + nSize <= BufferSize)
    {
        m_buffer.append(pData, static_cast<size_t>(nSize));
        return;
    }
    Flush();
    if (nSize >= BufferSize)
        WriteAll(pData, nSize);
    else
        m_buffer.append(pData, static_cast<size_t>(nSize));
}

void CFileOutput::Flush()
{
    if (m_buffer.empty())
        return;
    // Taken out first: after a failure nothing is tried again when the file is closed.
    std::string pending;
    pending.swap(m_buffer);
    WriteAll(pending.data(), static_cast<qsizetype>(pending.size()));
    pending.clear();
    m_buffer.swap(pending); // keeps the capacity for the next run of writes
}

void CFileOutput::WriteAll(const char* pData, qsizetype nSize)
{
    if (!::WriteAll(m_fd, pData, nSize))
        throw FileWriteError(errno, m_strPath);
}

void CFileOutput::Close()
{
    if (m_fd < 0)
        return;
    int nError = 0;
    try
    {
        Flush();
    }
    catch (const FileWriteError& e)
    {
        nError = e.GetErrno();
    }
    const int fd = m_fd;
    m_fd = -1;
    m_buffer.clear();
    if (::close(fd) != 0 && nError == 0 && errno != EINTR)
        nError = errno;
    if (nError != 0)
        throw FileWriteError(nError, m_strPath);
}

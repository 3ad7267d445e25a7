#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>
#include <string>
#include <string_view>

// Where rendered bytes go: a page in memory or a file on disk. Writers append bytes in order
// and never look back.
class CPageOutput
{
public:
    virtual ~CPageOutput() = default;
    // Appends the bytes. A file output throws FileWriteError when the system refuses them.
    virtual void Write(const char* pData, qsizetype nSize) = 0;

    void Write(std::string_view text) { Write(text.data(), static_cast<qsizetype>(text.size())); }
    void Write(const QByteArray& bytes) { Write(bytes.constData(), bytes.size()); }
};

// Collects the bytes in memory.
class CMemoryOutput : public CPageOutput
{
public:
    using CPageOutput::Write;
    void Write(const char* pData, qsizetype nSize) override { m_bytes.append(pData, nSize); }
    const QByteArray& GetBytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// A write to a file failed after it was created. The message is the one the user reads
// (FileErrorMessage), for instance "Disk full while accessing /home/joe/Quillkeeper.htm.".
class FileWriteError : public std::runtime_error
{
public:
    FileWriteError(int nErrno, const QString& strPath);
    int GetErrno() const { return m_nErrno; }
    const QString& GetMessage() const { return m_strMessage; }

private:
    int m_nErrno;
    QString m_strMessage;
};

// Writes to a file, buffered. The file holds item text, so it is readable and writable by its
// owner only.
class CFileOutput : public CPageOutput
{
public:
    CFileOutput() = default;
    ~CFileOutput() override;
    CFileOutput(const CFileOutput&) = delete;
    CFileOutput& operator=(const CFileOutput&) = delete;

    // Creates the file or truncates an existing one, write only, mode 0600. False when it
    // cannot be created (a missing or unwritable folder, a folder of that name, a path
    // below a regular file); errno then tells why.
    bool Open(const QString& strPath);
    bool IsOpen() const { return m_fd >= 0; }

    using CPageOutput::Write;
    // Throws FileWriteError when the buffered bytes cannot be written.
    void Write(const char* pData, qsizetype nSize) override;
    // Writes what is buffered and closes the file; throws FileWriteError on failure (the file
    // is closed either way).
    void Close();

private:
    void Flush();
    void WriteAll(const char* pData, qsizetype nSize);

    int m_fd = -1;
    QString m_strPath;
    std::string m_buffer;
};

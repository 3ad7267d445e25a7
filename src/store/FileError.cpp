/*
 * Turns operating-system error numbers and open-failure causes into text for people. One function
 * builds a whole sentence around the file's path from errno alone. The rest serves
 * DataFileOpenError: a single lookup, by cause and then by errno, feeds both the untranslated
 * what() text, built once at construction, and the reason translated on each request. Where the
 * lookup has no text, both fall back to strerror.
 */
#include "FileError.h"

#include "ItemStore.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstring>

QString FileErrorMessage(int nErrno, const QString& strPath)
{
    const char* text = nullptr;
    switch (nErrno)
    {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        text = "Disk full while accessing %1.";
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        text = "Access to %1 was denied.";
        break;
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        text = "All or part of the path %1 is invalid.";
        break;
    case EISDIR:
        text = "%1 is a folder, not a file.";
        break;
    case EIO:
        text = "A hardware I/O error was reported while accessing %1.";
        break;
    case EMFILE:
    case ENFILE:
        text = "There were too many open files while accessing %1.";
        break;
    // Takes 0 and every errno not listed above, so text is never null below.
    default:
        text = "An unexpected error occurred while accessing %1.";
        break;
    }
    // The path goes in by a single arg call, so a %1 inside the path itself stays as it is.
    return QString::fromLatin1(text).arg(strPath);
}

namespace
{
// The reason's text as written here, before translation; null where the system's own is used.
const char* ReasonSource(DataFileOpenError::Cause cause, int nErrno)
{
    switch (cause)
    {
    case DataFileOpenError::Cause::Folder:
        // The macro only marks the literal for translation and yields it unchanged; its context
        // must match the one GetReason looks up.
        return QT_TRANSLATE_NOOP("FileError", "is a folder");
    case DataFileOpenError::Cause::NotRegularFile:
        return QT_TRANSLATE_NOOP("FileError", "is not a regular file");
    case DataFileOpenError::Cause::LockVersion:
        return QT_TRANSLATE_NOOP(
            "FileError", "is locked in a version of the age format this program cannot read");
    case DataFileOpenError::Cause::NotPassword:
        return QT_TRANSLATE_NOOP("FileError", "is locked with a key, not with one password");
    case DataFileOpenError::Cause::WorkFactor:
        return QT_TRANSLATE_NOOP("FileError",
                                 "is locked with a key derivation above the work factor allowed "
                                 "(2^22)");
    case DataFileOpenError::Cause::NoKeyMemory:
        return QT_TRANSLATE_NOOP(
            "FileError", "could not be opened: there is not enough memory to derive its key");
    case DataFileOpenError::Cause::NoPassword:
        return QT_TRANSLATE_NOOP("FileError", "is locked with a password");
    // Only this cause goes on to errno; the others have returned above, whatever nErrno holds.
    case DataFileOpenError::Cause::Error:
        break;
    }
    switch (nErrno)
    {
    case EACCES:
        return QT_TRANSLATE_NOOP("FileError", "Permission denied");
    case EPERM:
        return QT_TRANSLATE_NOOP("FileError", "Operation not permitted");
    case EIO:
        return QT_TRANSLATE_NOOP("FileError", "Input/output error");
    case ELOOP:
        return QT_TRANSLATE_NOOP("FileError", "Too many levels of symbolic links");
    case ENOTDIR:
        return QT_TRANSLATE_NOOP("FileError", "A part of its path is not a folder");
    case ENAMETOOLONG:
        return QT_TRANSLATE_NOOP("FileError", "File name too long");
    case EMFILE:
    case ENFILE:
        return QT_TRANSLATE_NOOP("FileError", "Too many open files");
    default:
        return nullptr;
    }
}
} // namespace

// The base class gets the path in the file system's encoding: Cause::Folder at /a/b makes what()
// "/a/b: is a folder".
DataFileOpenError::DataFileOpenError(const QString& strPath, Cause cause, int nErrno)
    : std::runtime_error(
          (QFile::encodeName(strPath) + ": " +
           (ReasonSource(cause, nErrno) ? ReasonSource(cause, nErrno) : std::strerror(nErrno)))
              .toStdString()),
      m_strPath(strPath), m_cause(cause), m_nErrno(nErrno)
{
}

QString DataFileOpenError::GetReason() const
{
    // Looked up at call time, so the text follows the translators installed then; without a match
    // translate gives back the English source.
    if (const char* text = ReasonSource(m_cause, m_nErrno))
        return QCoreApplication::translate("FileError", text);
    // The system's own text, in the user's language where it has one.
    return QString::fromLocal8Bit(std::strerror(m_nErrno));
}

#include "FileError.h"

#include <cerrno>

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
    default:
        text = "An unexpected error occurred while accessing %1.";
        break;
    }
    return QString::fromLatin1(text).arg(strPath);
}

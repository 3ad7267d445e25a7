/*
 * Condenses a stat result into a value whose comparison tells whether a path still holds the same,
 * unmodified file.
 */
#include "FileIdentity.h"

#include <QFile>

FileIdentity FileIdentity::Of(const struct stat& st)
{
    FileIdentity id;
    id.bExists = true;
    id.nDevice = static_cast<quint64>(st.st_dev);
    id.nInode = static_cast<quint64>(st.st_ino);
    id.nSize = static_cast<qint64>(st.st_size);
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005.
    id.nModifiedNs = static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return id;
}

FileIdentity CurrentFileIdentity(const QString& strPath)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(strPath).constData(), &st) != 0)
        return {};
    return FileIdentity::Of(st);
}

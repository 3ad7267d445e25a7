#pragma once

// What tells one data file from another at the same path without reading it: the device and
// inode (a sync tool puts a new file in place by a rename), the size and the modification
// time to the nanosecond (a program that writes the file in place).

#include <QString>

#include <sys/stat.h>

struct FileIdentity
{
    bool bExists = false; // false: nothing was there (the members below are zero)
    quint64 nDevice = 0;
    quint64 nInode = 0;
    qint64 nSize = 0;
    qint64 nModifiedNs = 0;

    bool operator==(const FileIdentity&) const = default;

    static FileIdentity Of(const struct stat& st);
};

// The identity of what is at strPath now, links followed; bExists false when nothing is there
// (nor when it cannot be looked at: whatever stops the look stops a save or load as well).
FileIdentity CurrentFileIdentity(const QString& strPath);

#pragma once

// Copies kept beside the data file: of a data file that could not be read to its end
// ("<data file>.damaged") and of the changes a log-out left unsaved ("<data file>.unsaved").
// A copy never replaces anything: it takes the first free name of <base>, <base>.1,
// <base>.2, ..., and is written as a save is (a temporary file beside it, synced, renamed).

#include <QString>
#include <QStringList>

#include <functional>

struct KeptCopy
{
    enum class Result
    {
        Written,     // a new copy is at strPath
        AlreadyKept, // strPath already holds the same bytes: nothing was written
        NoSpace,     // the folder has less free space than the copy takes (nNeeded bytes)
        Failed,      // nothing was written; nErrno says why
    };
    Result result = Result::Failed;
    QString strPath;
    int nErrno = 0;
    qint64 nNeeded = 0;
};

// Writes a new file, readable and writable by its owner only, at the first name of strBase,
// strBase.1, strBase.2, ... where nothing is, not even a link: fill writes its bytes through
// the descriptor of a temporary file ".<base name>.saving-XXXXXX" beside it and returns 0 or
// an errno; the file is then synced and renamed to that name without replacing whatever may
// have come there meanwhile, and the folder synced. Written with its name, or Failed (no file
// left behind).
KeptCopy WriteAtFreeName(const QString& strBase, const std::function<int(int fd)>& fill);

// Keeps a copy of the regular file strSource at the first free name of strBase, strBase.1,
// ...: holes of a sparse file stay holes. When a regular file of one of those names already
// holds the same bytes, nothing is written (AlreadyKept, with its name); when the folder has
// less free space than the file takes on disk, nothing is written either (NoSpace).
KeptCopy KeepCopyOf(const QString& strSource, const QString& strBase);

// The regular files (no links, no folders) named strBase or strBase.<number>, in the order
// of their numbers, strBase first.
QStringList FindKeptCopies(const QString& strBase);

// Removes the temporary files that writes of copies at strBase left behind when killed
// before their rename: regular files of this user with the exact name a write gives them.
// Only while no such write can be running (the single-instance lock is held). Returns how
// many were removed.
int RemoveStaleCopyTemporaries(const QString& strBase);

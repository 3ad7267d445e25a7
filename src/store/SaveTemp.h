#pragma once

// The names of the temporary files a save writes beside its target, shared with the copies
// kept beside the data file, which are written the same way.

#include <QByteArray>
#include <QFileInfo>
#include <QString>

namespace datafile
{
// ".<name>.saving-XXXXXX" in the target's folder, a pattern for mkostemp.
QString TempFilePattern(const QFileInfo& target);
// Whether name is one that TempFilePattern gives for a target called fileName.
bool IsTempFileName(const char* name, const QByteArray& fileName);
// Removes the temporary files of this user, with a name TempFilePattern gives for target, that
// stand in target's folder (left by a save or copy killed before its rename); how many.
int RemoveTempFilesOf(const QFileInfo& target);
} // namespace datafile

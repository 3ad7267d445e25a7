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
} // namespace datafile

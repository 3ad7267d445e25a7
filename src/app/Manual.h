#pragma once

#include <QString>
#include <QStringList>

// The manual, HTML pages installed with the program. Its first page is "index.html" in one
// of ManualFolders().

// Where the manual is looked for, in order: "manual" beside the program (a build folder
// keeps a copy there), then the install's share/quillkeeper/manual, found relative to the
// program's folder.
QStringList ManualFolders();
// The manual's first page, or empty when none of ManualFolders() holds one.
QString FindManualIndex();

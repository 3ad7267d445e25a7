#pragma once

#include <QString>

// The user-facing text for an operating-system error met while accessing a file, with the
// file's path in place of %1 ("Disk full while accessing %1.", ...).
QString FileErrorMessage(int nErrno, const QString& strPath);

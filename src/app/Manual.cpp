/*
 * Finds the manual's first page by trying the candidate folders in order and taking the first
 * readable index.html.
 */
#include "Manual.h"

#include "AppInfo.h"

#include <QDir>
#include <QFileInfo>

QStringList ManualFolders()
{
    const QString strFolder = QFileInfo(ProgramPath()).absolutePath();
    // QK_MANUAL_FROM_BIN: the install's manual folder, relative to its program folder.
    return {strFolder + QStringLiteral("/manual"),
            QDir::cleanPath(QDir(strFolder).filePath(QStringLiteral(QK_MANUAL_FROM_BIN)))};
}

QString FindManualIndex()
{
    for (const QString& strFolder : ManualFolders())
    {
        const QFileInfo index(strFolder + QStringLiteral("/index.html"));
        // A file that exists but cannot be read does not end the search.
        if (index.isFile() && index.isReadable())
            return index.absoluteFilePath();
    }
    return {};
}

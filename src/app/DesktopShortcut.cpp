/*
 * Puts a launcher for the running program on the user's desktop. CreateDesktopShortcut finds the
 * desktop folder, has ProgramIconFile copy the built-in icon to the user data folder, and passes
 * both to CreateShellLink.
 */
#include "DesktopShortcut.h"

#include "AppInfo.h"
#include "DesktopEntry.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

QString GetDesktopFolderPath()
{
    // Qt names $HOME/Desktop even where there is none; a desktop we would have to create
    // is not one the user sees.
    const QString strPath = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return !strPath.isEmpty() && QFileInfo(strPath).isDir() ? strPath : QString();
}

// The desktop cannot read a resource inside the program, so the icon is written out as a file,
// anew at each call. An empty result means no icon, and the shortcut is then made without an Icon
// line.
QString ProgramIconFile()
{
    QFile resource{QString::fromLatin1(ProgramIconResource)};
    if (!resource.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = resource.readAll();
    const QString strPath = UserDataFolder() + QStringLiteral("/Quillkeeper.png");
    QSaveFile file(strPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return {};
    return strPath;
}

void CreateDesktopShortcut()
{
    const QString strDesktop = GetDesktopFolderPath();
    if (strDesktop.isEmpty())
        return;
    const QString strProgram = ProgramPath();
    CreateShellLink(ProgramIconFile(), strProgram, QStringList(),
                    strDesktop + QLatin1Char('/') + QLatin1String(ShortcutFileName),
                    QLatin1String(ShortcutDescription), QString());
}

#include "DataLocation.h"

#include "AppInfo.h"
#include "AppSettings.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace
{
bool IsWritableFolder(const QString& strFolder)
{
    return !strFolder.isEmpty() && ::access(QFile::encodeName(strFolder).constData(), W_OK) == 0;
}

// True when an empty file can be created at strPath; the file is removed again. Never
// touches a file that is already there.
bool CanCreateFile(const QString& strPath)
{
    QFile probe(strPath);
    if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                    QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    probe.close();
    probe.remove();
    return true;
}
} // namespace

QString ResolveDataFilePath(AppSettings& settings, QString& strDataFolder)
{
    int nOption = settings.GetDataLocationOption();
    const QString strFolder = settings.GetDataLocationPath();
    const QString strProgram = ProgramPath();
    const QString strFileName = DataFileName();

    if (strFolder.isEmpty())
        nOption = 0;

    QString strResult;
    if (nOption != 0)
    {
        strDataFolder = strFolder;
        const QString strCandidate = strFolder + QLatin1Char('/') + strFileName;
        if (!QFileInfo::exists(strCandidate) && !CanCreateFile(strCandidate))
            nOption = 0;
        else
            strResult = strCandidate;
    }
    if (nOption == 0)
    {
        // Beside the program, unless that folder cannot take files (an installed copy).
        const qsizetype nSlash = strProgram.lastIndexOf(QLatin1Char('/'));
        const QString strProgramFolder = nSlash > 0 ? strProgram.left(nSlash) : QString();
        strDataFolder = IsWritableFolder(strProgramFolder) ? strProgramFolder : UserDataFolder();
        strResult = strDataFolder + QLatin1Char('/') + strFileName;
    }

    settings.WriteDataLocationOption(nOption);
    return strResult;
}

QString LocateDataFile(const AppSettings& settings, const QString& strProgramFolder,
                       const QString& strApplicationName)
{
    const QString strFileName = strApplicationName + QStringLiteral(".dat");
    const QString strFolder = settings.GetDataLocationPath();
    if (settings.GetDataLocationOption() != 0 && !strFolder.isEmpty())
    {
        const QString strCandidate = strFolder + QLatin1Char('/') + strFileName;
        if (QFileInfo::exists(strCandidate) ||
            (QFileInfo(strFolder).isDir() && IsWritableFolder(strFolder)))
            return strCandidate;
    }
    const QString strDataFolder = IsWritableFolder(strProgramFolder)
                                      ? strProgramFolder
                                      : UserDataFolderOf(strApplicationName);
    return strDataFolder + QLatin1Char('/') + strFileName;
}

QString ResolveDataFilePath(QString& strDataFolder)
{
    AppSettings settings;
    return ResolveDataFilePath(settings, strDataFolder);
}

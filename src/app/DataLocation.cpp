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

// How a chosen folder is tried: the window may write (it creates the user's data folder and
// tries an empty file in the chosen one, which it removes again); a reader only looks.
enum class Probe
{
    Write,
    Look,
};

// The one rule of both: the chosen folder when a folder is chosen and can be used, else the
// program's folder when it can be written, else the per-user data folder. nOption becomes the
// option in effect (0 after a fallback).
QString ChooseDataFile(int nChosenOption, const QString& strFolder, const QString& strProgramFolder,
                       const QString& strApplicationName, const QString& strFileName, Probe probe,
                       QString& strDataFolder, int& nOption)
{
    nOption = strFolder.isEmpty() ? 0 : nChosenOption;
    if (nOption != 0)
    {
        const QString strCandidate = strFolder + QLatin1Char('/') + strFileName;
        const bool bUsable =
            QFileInfo::exists(strCandidate) ||
            (probe == Probe::Write ? CanCreateFile(strCandidate)
                                   : QFileInfo(strFolder).isDir() && IsWritableFolder(strFolder));
        if (bUsable)
        {
            strDataFolder = strFolder;
            return strCandidate;
        }
        nOption = 0;
    }
    // Beside the program, unless that folder cannot take files (an installed copy).
    if (IsWritableFolder(strProgramFolder))
        strDataFolder = strProgramFolder;
    else
        strDataFolder =
            probe == Probe::Write ? UserDataFolder() : UserDataFolderOf(strApplicationName);
    return strDataFolder + QLatin1Char('/') + strFileName;
}
} // namespace

QString ResolveDataFilePath(AppSettings& settings, QString& strDataFolder)
{
    int nOption = settings.GetDataLocationOption();
    const QString strResult =
        ProbeDataFilePath(nOption, settings.GetDataLocationPath(), strDataFolder);
    settings.WriteDataLocationOption(nOption);
    return strResult;
}

QString ProbeDataFilePath(int& nOption, const QString& strFolder, QString& strDataFolder)
{
    const QString strProgram = ProgramPath();
    const qsizetype nSlash = strProgram.lastIndexOf(QLatin1Char('/'));
    const QString strProgramFolder = nSlash > 0 ? strProgram.left(nSlash) : QString();
    return ChooseDataFile(nOption, strFolder, strProgramFolder, ApplicationName(), DataFileName(),
                          Probe::Write, strDataFolder, nOption);
}

DataFolderUse CheckDataFolder(const QString& strFolder)
{
    const QFileInfo info(strFolder);
    if (!info.exists())
        return DataFolderUse::Missing;
    if (!info.isDir())
        return DataFolderUse::NotAFolder;
    // access() asks the system, so a read-only mount or an ACL counts as it will at a save.
    if (!IsWritableFolder(strFolder))
        return DataFolderUse::NotWritable;
    return DataFolderUse::Usable;
}

QString LocateDataFile(const AppSettings& settings, const QString& strProgramFolder,
                       const QString& strApplicationName)
{
    QString strDataFolder;
    int nOption = 0;
    return ChooseDataFile(settings.GetDataLocationOption(), settings.GetDataLocationPath(),
                          strProgramFolder, strApplicationName,
                          strApplicationName + QStringLiteral(".dat"), Probe::Look, strDataFolder,
                          nOption);
}

QString ResolveDataFilePath(QString& strDataFolder)
{
    AppSettings settings;
    return ResolveDataFilePath(settings, strDataFolder);
}

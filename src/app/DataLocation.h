#pragma once

#include <QString>

class AppSettings;

// The data file's path from the settings "DataLocationOption" and "DataLocationPath":
// <chosen folder>/<data file name> when a folder is chosen and usable (a data file is there,
// or an empty file can be created there and is deleted at once), otherwise beside the program
// (or in the per-user data folder when the program's folder cannot be written). Sets
// strDataFolder to the folder used and stores the option in effect (0 after a fallback).
QString ResolveDataFilePath(AppSettings& settings, QString& strDataFolder);
QString ResolveDataFilePath(QString& strDataFolder);

// What ResolveDataFilePath gives for these values of "DataLocationOption" (nOption) and
// "DataLocationPath" (strFolder), found the same way, but storing nothing. nOption becomes the
// option in effect (0 after a fallback).
QString ProbeDataFilePath(int& nOption, const QString& strFolder, QString& strDataFolder);

// Whether a folder can hold the data file: it must be there, be a folder, and take files.
enum class DataFolderUse
{
    Usable,
    Missing,
    NotAFolder,
    NotWritable,
};
DataFolderUse CheckDataFolder(const QString& strFolder);

// The data file that ResolveDataFilePath would give a program named strApplicationName in
// strProgramFolder, found without writing anything: no setting is stored, no file or folder
// created. A chosen folder counts as usable when the data file is there or the folder can be
// written. For a reader beside the program (the command-line companion).
QString LocateDataFile(const AppSettings& settings, const QString& strProgramFolder,
                       const QString& strApplicationName);

#pragma once

#include <QString>

// The organisation that the settings and the per-user data folder are filed under.
inline constexpr char OrganizationName[] = "Tarnwick Software";

// The running program file's full path, symbolic links resolved.
QString ProgramPath();
// The program file's name without its extension: names the settings file and is the caption
// of every message box.
QString ApplicationName();
// The program file's name followed by ".dat".
QString DataFileName();
// The per-user data folder (<data home>/Tarnwick Software/<application name>), created when
// missing. Used where the program's own folder cannot take files.
QString UserDataFolder();
// The same folder for a program of the given application name, neither created nor checked.
QString UserDataFolderOf(const QString& strApplicationName);

// Makes ProgramPath report another path for the life of the object (tests stand the program
// in a folder of their own).
class CScopedProgramPath
{
public:
    explicit CScopedProgramPath(const QString& strPath);
    ~CScopedProgramPath();
    CScopedProgramPath(const CScopedProgramPath&) = delete;
    CScopedProgramPath& operator=(const CScopedProgramPath&) = delete;

private:
    QString m_strPrevious;
};

#pragma once

#include <QFileDevice>
#include <QString>
#include <QStringList>

#include <optional>

// One Desktop Entry file of type Application: what a desktop shortcut and the log-on entry are.
struct DesktopEntry
{
    QString m_strName;
    QString m_strComment;          // left out when empty
    QStringList m_exec;            // the program and its arguments, unquoted
    QString m_strPath;             // working folder; left out when empty
    QString m_strIcon;             // icon file or name; left out when empty
    std::optional<bool> m_bHidden; // written only when set
};

// One argument of an Exec line, quoted as Desktop Entry files want it: always in double
// quotes, with ", `, $ and \ escaped by a backslash and % doubled.
QString QuoteExecArgument(const QString& strArgument);
// A value as it stands in the file: backslash, newline, tab and carriage return escaped.
QString EscapeEntryValue(const QString& strValue);
// The whole text of the file, UTF-8.
QByteArray FormatDesktopEntry(const DesktopEntry& entry);
// Writes a small file of the user's configuration in one step (a temporary file renamed over
// an existing one), creating its folder. False when it could not be written.
bool WriteConfigFile(const QString& strFilePath, const QByteArray& bytes);
// Writes the entry as WriteConfigFile does and gives it the permissions asked for.
bool WriteDesktopEntry(const QString& strFilePath, const DesktopEntry& entry,
                       QFileDevice::Permissions permissions);

// A shortcut file to strTargetPath: its name is the shortcut file's name without ".desktop",
// its comment the description. False, and nothing written, when the target or the shortcut
// file is empty or the file cannot be written.
bool CreateShellLink(const QString& strIconPath, const QString& strTargetPath,
                     const QStringList& arguments, const QString& strLinkFile,
                     const QString& strDescription, const QString& strWorkingFolder);

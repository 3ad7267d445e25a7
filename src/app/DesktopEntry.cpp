/*
 * Builds the text of desktop entry files and puts them on disk. CreateShellLink fills a
 * DesktopEntry, WriteDesktopEntry has FormatDesktopEntry turn it into bytes, and WriteConfigFile
 * replaces the file before the permissions are set. Exec arguments go through two layers, quoting
 * first and general value escaping second, because a reader undoes them in the opposite order.
 */
#include "DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// An empty argument becomes "" in quotes and so keeps its place on the line. The result is not yet
// ready for the file: for a$b this gives "a\$b", and EscapeEntryValue then doubles the backslash
// to "a\\$b".
QString QuoteExecArgument(const QString& strArgument)
{
    QString quoted;
    quoted.reserve(strArgument.size() + 2);
    quoted += QLatin1Char('"');
    for (const QChar c : strArgument)
    {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += QLatin1Char('\\');
        else if (c == u'%')
            quoted += QLatin1Char('%'); // a literal percent sign; single ones are field codes
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return quoted;
}

// The leading blank is handled after the loop, since a backslash added earlier would itself be
// doubled. Replacing the first blank is enough, as the value then starts with a backslash: two
// blanks and x become \s, one blank and x.
QString EscapeEntryValue(const QString& strValue)
{
    QString escaped;
    escaped.reserve(strValue.size());
    for (const QChar c : strValue)
    {
        switch (c.unicode())
        {
        case u'\\':
            escaped += QLatin1String("\\\\");
            break;
        case u'\n':
            escaped += QLatin1String("\\n");
            break;
        case u'\t':
            escaped += QLatin1String("\\t");
            break;
        case u'\r':
            escaped += QLatin1String("\\r");
            break;
        default:
            escaped += c;
            break;
        }
    }
    // Leading blanks would be taken for the space around '='.
    if (escaped.startsWith(QLatin1Char(' ')))
        escaped.replace(0, 1, QLatin1String("\\s"));
    return escaped;
}

QByteArray FormatDesktopEntry(const DesktopEntry& entry)
{
    QStringList exec;
    for (const QString& argument : entry.m_exec)
        exec += QuoteExecArgument(argument);

    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\n");
    const auto line = [&text](const char* key, const QString& value) {
        text += QLatin1String(key) + QLatin1Char('=') + EscapeEntryValue(value) + QLatin1Char('\n');
    };
    line("Name", entry.m_strName);
    if (!entry.m_strComment.isEmpty())
        line("Comment", entry.m_strComment);
    line("Exec", exec.join(QLatin1Char(' ')));
    if (!entry.m_strPath.isEmpty())
        line("Path", entry.m_strPath);
    if (!entry.m_strIcon.isEmpty())
        line("Icon", entry.m_strIcon);
    text += QStringLiteral("Terminal=false\n");
    // Tests whether a value is set, not whether it is true: a set false still writes Hidden=false,
    // and an unset one writes no line.
    if (entry.m_bHidden)
        text +=
            *entry.m_bHidden ? QStringLiteral("Hidden=true\n") : QStringLiteral("Hidden=false\n");
    return text.toUtf8();
}

bool WriteConfigFile(const QString& strFilePath, const QByteArray& bytes)
{
    if (!QDir().mkpath(QFileInfo(strFilePath).absolutePath()))
        return false;
    QSaveFile file(strFilePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // After a short write commit() is skipped, and QSaveFile then discards its temporary file,
    // leaving an existing file as it was.
    return file.write(bytes) == bytes.size() && file.commit();
}

bool WriteDesktopEntry(const QString& strFilePath, const DesktopEntry& entry,
                       QFileDevice::Permissions permissions)
{
    if (!WriteConfigFile(strFilePath, FormatDesktopEntry(entry)))
        return false;
    // Comes after the commit because the file may not exist under this name before. If it fails,
    // the result is false although the new content is in place.
    return QFile::setPermissions(strFilePath, permissions);
}

bool CreateShellLink(const QString& strIconPath, const QString& strTargetPath,
                     const QStringList& arguments, const QString& strLinkFile,
                     const QString& strDescription, const QString& strWorkingFolder)
{
    if (strTargetPath.isEmpty() || strLinkFile.isEmpty())
        return false;
    DesktopEntry entry;
    // "Notes.desktop" gives the name "Notes"; 8 is the length of ".desktop". The comparison is
    // case-sensitive, so another ending stays part of the name.
    QString strName = QFileInfo(strLinkFile).fileName();
    if (strName.endsWith(QLatin1String(".desktop")))
        strName.chop(8);
    entry.m_strName = strName;
    entry.m_strComment = strDescription;
    entry.m_exec = QStringList{strTargetPath} + arguments;
    entry.m_strPath = strWorkingFolder;
    entry.m_strIcon = strIconPath;
    // A launcher on the desktop must be executable to be started from there.
    return WriteDesktopEntry(strLinkFile, entry,
                             QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                 QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                 QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                 QFileDevice::ExeOther);
}

/*
 * Stores the program's options as text in a per-user INI file and turns them back into numbers,
 * times and points. The getters and setters for named options supply only section, entry and
 * fallback; the reading and writing happen in the four Profile methods. Those open a QSettings of
 * their own on m_strFilePath for each call, so the path is the only state an object holds. A
 * pinned mail server key depends on a second value: it is given out only when the server stored
 * with it matches the one asked for.
 */
#include "AppSettings.h"

#include "AppInfo.h"

#include <QSettings>
#include <QStandardPaths>

namespace
{
// QSettings takes the part before the slash as the group, so "Setting" and "Startup" become the
// entry Startup under the heading [Setting].
QString Key(const QString& strSection, const QString& strEntry)
{
    return strSection + QLatin1Char('/') + strEntry;
}

QString Latin(const char* text)
{
    return QString::fromLatin1(text);
}
} // namespace

AppSettings::AppSettings() : m_strFilePath(DefaultFilePath()) {}

AppSettings::AppSettings(const QString& strFilePath) : m_strFilePath(strFilePath) {}

// Follows ApplicationName and so ProgramPath: while a CScopedProgramPath is alive, an AppSettings
// built without a path uses the file named after the overriding program.
QString AppSettings::DefaultFilePath()
{
    return FilePathOf(ApplicationName());
}

QString AppSettings::FilePathOf(const QString& strApplicationName)
{
    // Read from the environment on every call: QSettings' own default location is fixed
    // the first time it is used.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1Char('/') + Latin(OrganizationName) + QLatin1Char('/') + strApplicationName +
           QStringLiteral(".conf");
}

int AppSettings::GetProfileInt(const QString& strSection, const QString& strEntry,
                               int nDefault) const
{
    const QSettings settings(m_strFilePath, QSettings::IniFormat);
    const QVariant value = settings.value(Key(strSection, strEntry));
    // The file holds numbers as text. Anything else (a list, a typed variant, text that is
    // not a 32-bit number) cannot be read as an integer.
    if (value.typeId() != QMetaType::QString)
        return nDefault;
    // Blanks around the number are accepted, but the rest must be a decimal int as a whole: " 42 "
    // gives 42, while "4x" and "3000000000" (too large for an int) give nDefault.
    bool ok = false;
    const int n = value.toString().trimmed().toInt(&ok);
    return ok ? n : nDefault;
}

// An entry that is present but empty is still a string, so it gives "" and not strDefault. Text
// that QSettings parses as a list, such as an unquoted a,b typed into the file by hand, gives
// strDefault.
QString AppSettings::GetProfileString(const QString& strSection, const QString& strEntry,
                                      const QString& strDefault) const
{
    const QSettings settings(m_strFilePath, QSettings::IniFormat);
    const QVariant value = settings.value(Key(strSection, strEntry));
    return value.typeId() == QMetaType::QString ? value.toString() : strDefault;
}

bool AppSettings::WriteProfileInt(const QString& strSection, const QString& strEntry, int nValue)
{
    QSettings settings(m_strFilePath, QSettings::IniFormat);
    // Stored as text, since GetProfileInt accepts nothing but a string value.
    settings.setValue(Key(strSection, strEntry), QString::number(nValue));
    // QSettings otherwise holds the change in memory and writes it later, so status() could not
    // yet tell whether the file took it.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool AppSettings::WriteProfileString(const QString& strSection, const QString& strEntry,
                                     const QString& strValue)
{
    QSettings settings(m_strFilePath, QSettings::IniFormat);
    settings.setValue(Key(strSection, strEntry), strValue);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

QPoint AppSettings::GetWindowPosition() const
{
    // Each coordinate falls back by itself: Left "120" with an unreadable Top gives (120, 0).
    return {GetProfileInt(Latin(SectionWindowGeometry), Latin(EntryLeft), 0),
            GetProfileInt(Latin(SectionWindowGeometry), Latin(EntryTop), 0)};
}

bool AppSettings::WriteWindowPosition(QPoint pt)
{
    // Both writes run before their results are combined; joining the calls directly with && would
    // skip Top once Left had failed.
    const bool bLeft = WriteProfileInt(Latin(SectionWindowGeometry), Latin(EntryLeft), pt.x());
    const bool bTop = WriteProfileInt(Latin(SectionWindowGeometry), Latin(EntryTop), pt.y());
    return bLeft && bTop;
}

int AppSettings::GetDataLocationOption() const
{
    return GetProfileInt(Latin(SectionSetting), Latin(EntryDataLocationOption), 0);
}

bool AppSettings::WriteDataLocationOption(int nOption)
{
    return WriteProfileInt(Latin(SectionSetting), Latin(EntryDataLocationOption), nOption);
}

QString AppSettings::GetDataLocationPath() const
{
    return GetProfileString(Latin(SectionSetting), Latin(EntryDataLocationPath), QString());
}

bool AppSettings::WriteDataLocationPath(const QString& strPath)
{
    return WriteProfileString(Latin(SectionSetting), Latin(EntryDataLocationPath), strPath);
}

int AppSettings::GetStartup() const
{
    return GetProfileInt(Latin(SectionSetting), Latin(EntryStartup), 0);
}

// Only records the choice; the log-on entry itself is not touched here.
bool AppSettings::WriteStartup(int bStartup)
{
    return WriteProfileInt(Latin(SectionSetting), Latin(EntryStartup), bStartup);
}

int AppSettings::GetReminder() const
{
    return GetProfileInt(Latin(SectionSetting), Latin(EntryReminder), 0);
}

bool AppSettings::WriteReminder(int bReminder)
{
    return WriteProfileInt(Latin(SectionSetting), Latin(EntryReminder), bReminder);
}

QTime AppSettings::GetReminderTime() const
{
    const QTime time = QTime::fromString(
        GetProfileString(Latin(SectionSetting), Latin(EntryReminderTime), QString()).trimmed(),
        QStringLiteral("HH:mm"));
    // A missing entry arrives as "" and parses to an invalid time just as "25:00" does, so one
    // check covers both.
    return time.isValid() ? time
                          : QTime::fromString(Latin(DefaultReminderTime), QStringLiteral("HH:mm"));
}

// Seconds are dropped: 07:45:30 is stored as "07:45". An invalid time is stored as "", which
// GetReminderTime reads as the default.
bool AppSettings::WriteReminderTime(QTime time)
{
    return WriteProfileString(Latin(SectionSetting), Latin(EntryReminderTime),
                              time.toString(QStringLiteral("HH:mm")));
}

QString AppSettings::GetRelayHost() const
{
    // No host is an empty name; an empty value would only break the relay and the help link.
    const QString host =
        GetProfileString(Latin(SectionSetting), Latin(EntryRelayHost), QString()).trimmed();
    return host.isEmpty() ? Latin(DefaultRelayHost) : host;
}

bool AppSettings::WriteRelayHost(const QString& strHost)
{
    return WriteProfileString(Latin(SectionSetting), Latin(EntryRelayHost), strHost);
}

int AppSettings::GetSendThrough() const
{
    return GetProfileInt(Latin(SectionSetting), Latin(EntrySendThrough), 0);
}

bool AppSettings::WriteSendThrough(int nSendThrough)
{
    return WriteProfileInt(Latin(SectionSetting), Latin(EntrySendThrough), nSendThrough);
}

QString AppSettings::GetSmtpHost() const
{
    return GetProfileString(Latin(SectionSetting), Latin(EntrySmtpHost), QString());
}

bool AppSettings::WriteSmtpHost(const QString& strHost)
{
    return WriteProfileString(Latin(SectionSetting), Latin(EntrySmtpHost), strHost);
}

// The number comes back as stored, with no range applied; 0 stands for the usual port, so it
// doubles as the default.
int AppSettings::GetSmtpPort() const
{
    return GetProfileInt(Latin(SectionSetting), Latin(EntrySmtpPort), 0);
}

bool AppSettings::WriteSmtpPort(int nPort)
{
    return WriteProfileInt(Latin(SectionSetting), Latin(EntrySmtpPort), nPort);
}

int AppSettings::GetSmtpSecurity() const
{
    return GetProfileInt(Latin(SectionSetting), Latin(EntrySmtpSecurity), 0);
}

bool AppSettings::WriteSmtpSecurity(int nSecurity)
{
    return WriteProfileInt(Latin(SectionSetting), Latin(EntrySmtpSecurity), nSecurity);
}

QString AppSettings::GetSmtpUser() const
{
    return GetProfileString(Latin(SectionSetting), Latin(EntrySmtpUser), QString());
}

bool AppSettings::WriteSmtpUser(const QString& strUser)
{
    return WriteProfileString(Latin(SectionSetting), Latin(EntrySmtpUser), strUser);
}

namespace
{
// The one spelling of a server used both when a pin is stored and when it is looked up, so blanks
// and letter case in the host cannot make them differ: " Mail " with port 587 gives "mail:587".
// Changing the format makes pins already stored stop matching.
QString PinnedServer(const QString& strHost, int nPort)
{
    return strHost.trimmed().toLower() + QLatin1Char(':') + QString::number(nPort);
}
} // namespace

QString AppSettings::GetSmtpPinnedKey(const QString& strHost, int nPort) const
{
    const QString strServer =
        GetProfileString(Latin(SectionSetting), Latin(EntrySmtpPinnedServer), QString());
    // With no pin stored strServer is "", which cannot match because PinnedServer always contains
    // a colon. The empty host is refused separately, as ":587" could otherwise equal a stored
    // ":587".
    if (strHost.trimmed().isEmpty() || strServer != PinnedServer(strHost, nPort))
        return {};
    return GetProfileString(Latin(SectionSetting), Latin(EntrySmtpPinnedKey), QString());
}

// There is one slot for a pin, so storing a second server's key makes lookups for the first return
// empty. The result is true only when both values were stored.
bool AppSettings::WriteSmtpPinnedKey(const QString& strHost, int nPort, const QString& strKey)
{
    const bool bServer = WriteProfileString(Latin(SectionSetting), Latin(EntrySmtpPinnedServer),
                                            PinnedServer(strHost, nPort));
    const bool bKey = WriteProfileString(Latin(SectionSetting), Latin(EntrySmtpPinnedKey), strKey);
    return bServer && bKey;
}

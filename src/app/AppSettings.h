#pragma once

#include <QPoint>
#include <QString>
#include <QTime>

// The host of our web server, where the Text Me relay script and the online help page live:
// a host name, optionally followed by ":port". The built-in value is a reserved name that
// never resolves, so that no message (they can carry passwords) reaches a stranger's server
// before the real relay host is set in the settings.
inline constexpr char DefaultRelayHost[] = "www.tarnwick.example";

// Sections and values of the per-user settings.
inline constexpr char SectionWindowGeometry[] = "WindowGeometry";
inline constexpr char SectionSetting[] = "Setting";
inline constexpr char EntryLeft[] = "Left";
inline constexpr char EntryTop[] = "Top";
// The main window's size while neither maximised nor minimised, whether it was maximised, the
// widths of the list and the preview ("list,preview") and of the list's category column.
inline constexpr char EntryWidth[] = "Width";
inline constexpr char EntryHeight[] = "Height";
inline constexpr char EntryMaximized[] = "Maximized";
inline constexpr char EntrySplitter[] = "Splitter";
inline constexpr char EntryCategoryColumn[] = "CategoryColumn";
// Seconds a secret copied from the window stays on the clipboard (30 when missing).
inline constexpr char EntryClipboardClearSeconds[] = "ClipboardClearSeconds";
inline constexpr char EntryDataLocationOption[] = "DataLocationOption";
inline constexpr char EntryDataLocationPath[] = "DataLocationPath";
inline constexpr char EntryStartup[] = "Startup";
inline constexpr char EntryRelayHost[] = "RelayHost";
// How Text Me sends: 0 through the relay at RelayHost, 1 through the user's own mail server.
inline constexpr char EntrySendThrough[] = "SendThrough";
// The user's own mail server: its host, its port (0: the security's usual one), its security
// (0 TLS from the start, 1 STARTTLS, 2 none, on this machine only) and the user name it is
// logged in with. The password is in the desktop's keyring, never here.
inline constexpr char EntrySmtpHost[] = "SmtpHost";
inline constexpr char EntrySmtpPort[] = "SmtpPort";
inline constexpr char EntrySmtpSecurity[] = "SmtpSecurity";
inline constexpr char EntrySmtpUser[] = "SmtpUser";
// A mail server certificate the user trusted: the server ("host:port") and the pin of the
// certificate's public key ("sha256//<base64>"), good for that server alone.
inline constexpr char EntrySmtpPinnedServer[] = "SmtpPinnedServer";
inline constexpr char EntrySmtpPinnedKey[] = "SmtpPinnedKey";
// Desktop reminders of due items while the window is closed (0 or 1), and their daily time
// ("HH:mm", 24-hour; DefaultReminderTime when missing or not a time).
inline constexpr char EntryReminder[] = "Reminder";
inline constexpr char EntryReminderTime[] = "ReminderTime";
inline constexpr char DefaultReminderTime[] = "09:00";
// The data file whose unsaved changes a log-out could not keep; told at the next start, then
// cleared.
inline constexpr char EntryUnsavedChangesLost[] = "UnsavedChangesLost";

// The per-user settings: an INI file <config home>/Tarnwick Software/<application name>.conf.
// A value that is missing or cannot be read as its type gives the default; values are
// created only by writes, and every write reaches the file before it returns.
class AppSettings
{
public:
    // The settings of the running program; the file's place is taken from the environment now.
    AppSettings();
    explicit AppSettings(const QString& strFilePath);

    static QString DefaultFilePath();
    // Where the settings of a program of the given application name are kept.
    static QString FilePathOf(const QString& strApplicationName);
    const QString& GetFilePath() const { return m_strFilePath; }

    int GetProfileInt(const QString& strSection, const QString& strEntry, int nDefault) const;
    QString GetProfileString(const QString& strSection, const QString& strEntry,
                             const QString& strDefault) const;
    // True when the value was stored.
    bool WriteProfileInt(const QString& strSection, const QString& strEntry, int nValue);
    bool WriteProfileString(const QString& strSection, const QString& strEntry,
                            const QString& strValue);

    // "WindowGeometry": the main window's top-left corner, (0, 0) by default.
    QPoint GetWindowPosition() const;
    bool WriteWindowPosition(QPoint pt);

    // "Setting"
    int GetDataLocationOption() const; // 0 beside the program, anything else the chosen folder
    bool WriteDataLocationOption(int nOption);
    QString GetDataLocationPath() const; // the chosen folder, "" by default
    bool WriteDataLocationPath(const QString& strPath);
    int GetStartup() const; // non-zero: start the program at log-on
    bool WriteStartup(int bStartup);
    int GetReminder() const; // non-zero: remind of due items outside the window
    bool WriteReminder(int bReminder);
    QTime GetReminderTime() const; // whole minutes; DefaultReminderTime when not a time
    bool WriteReminderTime(QTime time);
    QString GetRelayHost() const; // DefaultRelayHost when missing or empty
    bool WriteRelayHost(const QString& strHost);
    int GetSendThrough() const; // 0 the relay (the default), 1 the user's own mail server
    bool WriteSendThrough(int nSendThrough);
    QString GetSmtpHost() const;
    bool WriteSmtpHost(const QString& strHost);
    int GetSmtpPort() const; // 0 when missing: the security's usual port
    bool WriteSmtpPort(int nPort);
    int GetSmtpSecurity() const; // 0 (TLS from the start) when missing
    bool WriteSmtpSecurity(int nSecurity);
    QString GetSmtpUser() const;
    bool WriteSmtpUser(const QString& strUser);
    // The pinned key the user trusted for exactly this host and port, or empty.
    QString GetSmtpPinnedKey(const QString& strHost, int nPort) const;
    // Trusts the key for this host and port, in place of any other pin.
    bool WriteSmtpPinnedKey(const QString& strHost, int nPort, const QString& strKey);

private:
    QString m_strFilePath;
};

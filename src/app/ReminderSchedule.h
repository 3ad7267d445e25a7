#pragma once

#include <QByteArray>
#include <QString>
#include <QTime>

#include <optional>

class AppSettings;

// The reminder of due items while the window is closed is `quillkeeper-cli due --notify`,
// run by the user's service manager (the timer and service installed with the program) or,
// where no systemd user manager answers, by an autostart entry at log-on.
inline constexpr char ReminderTimerUnit[] = "quillkeeper-reminder.timer";
// The autostart entry's name: "<name>.desktop" in the autostart folder, beside the log-on
// entry.
inline constexpr char ReminderEntryName[] = "Tarnwick Quillkeeper Reminder";
inline constexpr char CliProgramName[] = "quillkeeper-cli";

// What took effect.
enum class ReminderRoute
{
    Off,        // reminders are off: the timer disabled, the autostart entry hidden
    Timer,      // the user manager runs the timer: daily, and a minute after log-on
    LogOnEntry, // no user manager (or no timer installed): the autostart entry, at log-on
    NoProgram,  // neither: quillkeeper-cli was found neither beside the program nor on PATH
    NotWritten, // neither: the autostart entry could not be written
};

// <config home>/systemd/user/quillkeeper-reminder.timer.d/time.conf: the daily time chosen in
// Other Options, over the installed timer's.
QString ReminderDropInPath();
QByteArray FormatReminderDropIn(QTime time);
// <config home>/autostart/Tarnwick Quillkeeper Reminder.desktop
QString ReminderEntryPath();

// A program of the same install: the file of that name beside the running program, else the
// one found on PATH; empty when there is neither.
QString FindCompanionProgram(const QString& strName);

// Makes reminders run, daily at `time`, or stops them. On: the drop-in is written, the user
// manager reloads and enables and starts the timer; where that fails, the autostart entry
// runs the reminder at log-on instead. Off: the timer is disabled and stopped, and the
// autostart entry, where there is one, is kept with Hidden=true. Entries are never removed.
ReminderRoute ApplyReminder(bool bOn, QTime time);

// What a confirmed Other Options dialog stores for reminders: both settings, then the
// schedule, again each time while reminders are on. Nothing (an empty result) while they
// stay off.
std::optional<ReminderRoute> StoreReminderOptions(AppSettings& settings, int bReminder, QTime time);

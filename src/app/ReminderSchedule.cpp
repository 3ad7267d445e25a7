#include "ReminderSchedule.h"

#include "AppInfo.h"
#include "AppSettings.h"
#include "DesktopEntry.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace
{
QString ConfigHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

// Runs `systemctl --user ARGS`; true when it ran and succeeded. What it says is not shown:
// every failure leads to the autostart entry.
bool RunSystemctl(const QStringList& args)
{
    const QString strSystemctl = QStandardPaths::findExecutable(QStringLiteral("systemctl"));
    if (strSystemctl.isEmpty())
        return false;
    QProcess process;
    process.setProgram(strSystemctl);
    process.setArguments(QStringList{QStringLiteral("--user")} + args);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    // A manager that does not answer is no manager.
    constexpr int kMilliseconds = 20000;
    if (!process.waitForFinished(kMilliseconds))
    {
        process.kill();
        process.waitForFinished();
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool WriteReminderEntry(const QString& strCli, bool bOn)
{
    DesktopEntry entry;
    entry.m_strName = QLatin1String(ReminderEntryName);
    entry.m_exec = QStringList{strCli, QStringLiteral("due"), QStringLiteral("--notify")};
    entry.m_bHidden = !bOn;
    return WriteDesktopEntry(ReminderEntryPath(), entry,
                             QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                 QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

// An entry written before is kept, hidden (entries are never removed), naming the CLI found now.
void HideReminderEntry()
{
    const QString strPath = ReminderEntryPath();
    if (!QFileInfo::exists(strPath))
        return;
    QString strCli = FindCompanionProgram(QLatin1String(CliProgramName));
    if (strCli.isEmpty())
        strCli = QLatin1String(CliProgramName);
    WriteReminderEntry(strCli, false);
}
} // namespace

QString ReminderDropInPath()
{
    return ConfigHome() + QStringLiteral("/systemd/user/") + QLatin1String(ReminderTimerUnit) +
           QStringLiteral(".d/time.conf");
}

QByteArray FormatReminderDropIn(QTime time)
{
    // The empty assignment clears the installed time; a missed run is caught up by the
    // installed unit's Persistent=true.
    return "# Written by Quillkeeper's Other Options: the daily time of the reminder.\n"
           "[Timer]\nOnCalendar=\nOnCalendar=*-*-* " +
           time.toString(QStringLiteral("HH:mm")).toLatin1() + ":00\n";
}

QString ReminderEntryPath()
{
    return ConfigHome() + QStringLiteral("/autostart/") + QLatin1String(ReminderEntryName) +
           QStringLiteral(".desktop");
}

QString FindCompanionProgram(const QString& strName)
{
    const QFileInfo beside(QFileInfo(ProgramPath()).absolutePath() + QLatin1Char('/') + strName);
    if (beside.isFile() && beside.isExecutable())
        return beside.absoluteFilePath();
    return QStandardPaths::findExecutable(strName);
}

ReminderRoute ApplyReminder(bool bOn, QTime time)
{
    const QString strTimer = QLatin1String(ReminderTimerUnit);
    if (!bOn)
    {
        // Nothing to stop where no manager answers.
        RunSystemctl({QStringLiteral("disable"), QStringLiteral("--now"), strTimer});
        HideReminderEntry();
        return ReminderRoute::Off;
    }
    if (WriteConfigFile(ReminderDropInPath(), FormatReminderDropIn(time)) &&
        RunSystemctl({QStringLiteral("daemon-reload")}) &&
        RunSystemctl({QStringLiteral("enable"), QStringLiteral("--now"), strTimer}))
    {
        // One reminder a day, not one from each.
        HideReminderEntry();
        return ReminderRoute::Timer;
    }
    const QString strCli = FindCompanionProgram(QLatin1String(CliProgramName));
    if (strCli.isEmpty())
        return ReminderRoute::NoProgram;
    return WriteReminderEntry(strCli, true) ? ReminderRoute::LogOnEntry : ReminderRoute::NotWritten;
}

std::optional<ReminderRoute> StoreReminderOptions(AppSettings& settings, int bReminder, QTime time)
{
    const bool bWasOn = settings.GetReminder() != 0;
    settings.WriteReminder(bReminder != 0 ? 1 : 0);
    settings.WriteReminderTime(time);
    // Off and staying off: nothing runs, whatever the time.
    if (bReminder == 0 && !bWasOn)
        return std::nullopt;
    return ApplyReminder(bReminder != 0, time);
}

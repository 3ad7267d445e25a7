// The reminder's state (which items were shown today) and its schedule: the systemd user
// timer enabled through a real user manager started for the test, and the autostart entry
// where no manager answers.
#include "UserEnvironment.h"
#include "app/AppSettings.h"
#include "app/ReminderSchedule.h"
#include "app/ReminderState.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <map>
#include <optional>

namespace
{
mode_t ModeOf(const QString& strPath)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(strPath).constData(), &st) == 0 ? (st.st_mode & 0777) : 0;
}
} // namespace

TEST(ReminderState, KeepsKeyedMarksOfOneDayInAPrivateFile)
{
    UserEnvironment env;
    {
        const CScopedEnv state({{"XDG_STATE_HOME", env.Path("state")}});
        EXPECT_EQ(CReminderState::DefaultFilePath(),
                  env.Path("state/Tarnwick Software/Quillkeeper/reminded"));
    }
    // Without one, or with a relative one, the state home is ~/.local/state.
    for (const std::optional<QString>& value :
         {std::optional<QString>(), std::optional<QString>("rel")})
    {
        const CScopedEnv state({{"XDG_STATE_HOME", value}});
        EXPECT_EQ(CReminderState::DefaultFilePath(),
                  env.Path("home/.local/state/Tarnwick Software/Quillkeeper/reminded"));
    }

    const QString strFile = env.Path("state/Tarnwick Software/Quillkeeper/reminded");
    CReminderState day1(strFile);
    day1.Load(QStringLiteral("2030-05-01"));
    const QByteArray bank = day1.ItemMark("/d/Quillkeeper.dat", "Bank", 100);
    // Every part tells items apart: the file, the summary, the date, and the notice of a
    // closed file.
    for (const QByteArray& other : {day1.ItemMark("/e/Quillkeeper.dat", "Bank", 100),
                                    day1.ItemMark("/d/Quillkeeper.dat", "Bank ", 100),
                                    day1.ItemMark("/d/Quillkeeper.dat", "Bank", 101),
                                    day1.ItemMark("/d/Quillkeeper.da", "tBank", 100),
                                    day1.ClosedFileMark("/d/Quillkeeper.dat")})
        EXPECT_NE(other, bank);
    EXPECT_EQ(day1.ItemMark("/d/Quillkeeper.dat", "Bank", 100), bank);
    EXPECT_EQ(bank.size(), 32); // 128 bits, in hexadecimal
    day1.AddShown(bank);
    ASSERT_TRUE(day1.Save());
    EXPECT_EQ(ModeOf(strFile), 0600u);
    EXPECT_EQ(ModeOf(QFileInfo(strFile).absolutePath()), 0700u);
    EXPECT_FALSE(ReadAll(strFile).contains("Bank"));

    // The same day: the same key, the mark is there.
    CReminderState again(strFile);
    again.Load(QStringLiteral("2030-05-01"));
    EXPECT_TRUE(again.IsShown(again.ItemMark("/d/Quillkeeper.dat", "Bank", 100)));
    EXPECT_FALSE(again.IsShown(again.ItemMark("/d/Quillkeeper.dat", "Cat", 100)));
    // The next day: a new key, nothing shown yet, and the old marks cannot be matched.
    CReminderState day2(strFile);
    day2.Load(QStringLiteral("2030-05-02"));
    const QByteArray bank2 = day2.ItemMark("/d/Quillkeeper.dat", "Bank", 100);
    EXPECT_FALSE(day2.IsShown(bank2));
    EXPECT_NE(bank2, bank);

    // A state that is not ours, or cut, starts afresh rather than silencing anything.
    for (const QByteArray& bytes : {ReadAll(strFile).replace("reminders 1", "reminders 2"),
                                    ReadAll(strFile).left(60), ReadAll(strFile) + "not a mark\n"})
    {
        ASSERT_TRUE(WriteAll(strFile, bytes));
        CReminderState read(strFile);
        read.Load(QStringLiteral("2030-05-01"));
        EXPECT_FALSE(read.IsShown(read.ItemMark("/d/Quillkeeper.dat", "Bank", 100)));
    }

    // Nowhere to write: false and why; nothing else changes.
    ASSERT_TRUE(WriteAll(env.Path("a file"), "x"));
    CReminderState nowhere(env.Path("a file/reminded"));
    nowhere.Load(QStringLiteral("2030-05-01"));
    QString strWhy;
    EXPECT_FALSE(nowhere.Save(&strWhy));
    EXPECT_FALSE(strWhy.isEmpty());
}

TEST(ReminderSchedule, WithoutAUserManagerTheAutostartEntryRunsTheReminderAtLogOn)
{
    UserEnvironment env;
    // No manager to reach: not through this runtime folder, nor through a session bus.
    const CScopedEnv noBus(
        {{"DBUS_SESSION_BUS_ADDRESS", std::nullopt}, {"PATH", QStringLiteral("/usr/bin:/bin")}});
    const QString strEntry = env.Path("config/autostart/Tarnwick Quillkeeper Reminder.desktop");
    EXPECT_EQ(ReminderEntryPath(), strEntry);
    EXPECT_EQ(ReminderDropInPath(),
              env.Path("config/systemd/user/quillkeeper-reminder.timer.d/time.conf"));

    // No CLI beside the program nor on PATH: nothing could run the reminder.
    AppSettings settings;
    EXPECT_EQ(StoreReminderOptions(settings, 1, QTime(7, 5)), ReminderRoute::NoProgram);
    EXPECT_EQ(settings.GetReminder(), 1);
    EXPECT_EQ(settings.GetReminderTime(), QTime(7, 5));
    EXPECT_FALSE(QFile::exists(strEntry));

    ASSERT_TRUE(WriteAll(env.Path("bin/quillkeeper-cli"), "#!/bin/sh\n"));
    ASSERT_TRUE(QFile::setPermissions(env.Path("bin/quillkeeper-cli"),
                                      QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const auto expected = [&env](const char* hidden)
    {
        return env
            .Expand(QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\n"
                                   "Name=Tarnwick Quillkeeper Reminder\n"
                                   "Exec=\"$T/bin/quillkeeper-cli\" \"due\" \"--notify\"\n"
                                   "Terminal=false\nHidden=%1\n")
                        .arg(QLatin1String(hidden)))
            .toUtf8();
    };
    EXPECT_EQ(StoreReminderOptions(settings, 1, QTime(21, 30)), ReminderRoute::LogOnEntry);
    EXPECT_EQ(ReadAll(strEntry), expected("false"));
    EXPECT_EQ(ModeOf(strEntry), 0644u);
    // The time is kept for the timer, should a manager answer later.
    EXPECT_EQ(ReadAll(ReminderDropInPath()),
              "# Written by Quillkeeper's Other Options: the daily time of the reminder.\n"
              "[Timer]\nOnCalendar=\nOnCalendar=*-*-* 21:30:00\n");

    // Off: kept, hidden; off and staying off touches nothing, whatever the time.
    EXPECT_EQ(StoreReminderOptions(settings, 0, QTime(21, 30)), ReminderRoute::Off);
    EXPECT_EQ(ReadAll(strEntry), expected("true"));
    QFile::remove(strEntry);
    EXPECT_EQ(StoreReminderOptions(settings, 0, QTime(6, 0)), std::nullopt);
    EXPECT_FALSE(QFile::exists(strEntry));
    EXPECT_EQ(settings.GetReminderTime(), QTime(6, 0));

    // A time that is none in the settings is the default time.
    settings.WriteProfileString(SectionSetting, EntryReminderTime, "25:61");
    EXPECT_EQ(settings.GetReminderTime(), QTime(9, 0));
}

namespace
{
// A systemd user manager of the test's own, on the test's runtime, config and data folders.
// systemd runs as a user manager only on a machine booted with it (it looks for
// /run/systemd/system), so it runs in a mount namespace of its own with an empty /run that
// says so; everything else it sees is the machine's.
class CUserManager
{
public:
    CUserManager()
    {
        m_process.setProgram(QStringLiteral("unshare"));
        m_process.setArguments({"--mount", "sh", "-c",
                                "mount -t tmpfs tmpfs /run && mkdir -p /run/systemd/system && "
                                "exec systemd --user"});
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start();
        const QString strSocket = qEnvironmentVariable("XDG_RUNTIME_DIR") + "/systemd/private";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!QFileInfo::exists(strSocket) && m_process.state() != QProcess::NotRunning &&
               std::chrono::steady_clock::now() < deadline)
            m_process.waitForFinished(100);
        m_bRunning = QFileInfo::exists(strSocket) && m_process.state() == QProcess::Running;
        if (!m_bRunning)
            m_strWhy = QString::fromLocal8Bit(m_process.readAll());
    }
    ~CUserManager()
    {
        m_process.terminate(); // systemd itself: unshare and sh exec it
        if (!m_process.waitForFinished(20000))
        {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    CUserManager(const CUserManager&) = delete;
    CUserManager& operator=(const CUserManager&) = delete;

    bool IsRunning() const { return m_bRunning; }
    const QString& Why() const { return m_strWhy; }

    // `systemctl --user show UNIT -p PROPERTY`'s value.
    static QString Show(const QString& strProperty)
    {
        QProcess show;
        show.start(QStringLiteral("systemctl"),
                   {"--user", "show", ReminderTimerUnit, "--value", "-p", strProperty});
        show.waitForFinished(20000);
        return QString::fromLocal8Bit(show.readAllStandardOutput()).trimmed();
    }

private:
    QProcess m_process;
    bool m_bRunning = false;
    QString m_strWhy;
};
} // namespace

TEST(ReminderSchedule, AUserManagerRunsTheTimerAtTheChosenTime)
{
    UserEnvironment env;
    const CScopedEnv noBus({{"DBUS_SESSION_BUS_ADDRESS", std::nullopt}});
    // The units as installed, for the built CLI, where the manager looks for a user's own.
    const QString strUnits = env.Path("data/systemd/user");
    ASSERT_TRUE(QDir().mkpath(strUnits));
    for (const char* unit : {"quillkeeper-reminder.service", "quillkeeper-reminder.timer"})
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(QK_BUILD_UNIT_DIR "/") + unit, strUnits + "/" + unit));
    CUserManager manager;
    if (!manager.IsRunning())
        GTEST_SKIP() << "no systemd user manager could be started here: "
                     << manager.Why().toStdString();

    // An autostart entry of an earlier fallback is hidden once the timer runs.
    ASSERT_TRUE(WriteAll(env.Path("bin/quillkeeper-cli"), "#!/bin/sh\n"));
    ASSERT_TRUE(QFile::setPermissions(env.Path("bin/quillkeeper-cli"),
                                      QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const CScopedEnv path({{"PATH", QStringLiteral("/nonexistent")}});
    EXPECT_EQ(ApplyReminder(true, QTime(7, 45)), ReminderRoute::LogOnEntry)
        << "no systemctl on PATH: the fallback";
    ASSERT_TRUE(ReadAll(ReminderEntryPath()).contains("Hidden=false"));
    const CScopedEnv path2({{"PATH", QStringLiteral("/usr/bin:/bin")}});

    EXPECT_EQ(ApplyReminder(true, QTime(7, 45)), ReminderRoute::Timer);
    EXPECT_EQ(CUserManager::Show("UnitFileState"), "enabled");
    EXPECT_EQ(CUserManager::Show("ActiveState"), "active");
    EXPECT_TRUE(CUserManager::Show("TimersCalendar").contains("OnCalendar=*-*-* 07:45:00"))
        << CUserManager::Show("TimersCalendar").toStdString();
    EXPECT_TRUE(CUserManager::Show("NextElapseUSecRealtime").contains("07:45:00"));
    EXPECT_TRUE(ReadAll(ReminderEntryPath()).contains("Hidden=true"));

    // Another time takes the running timer along.
    EXPECT_EQ(ApplyReminder(true, QTime(21, 10)), ReminderRoute::Timer);
    EXPECT_TRUE(CUserManager::Show("TimersCalendar").contains("OnCalendar=*-*-* 21:10:00"));
    EXPECT_FALSE(CUserManager::Show("TimersCalendar").contains("09:00"));
    EXPECT_TRUE(CUserManager::Show("NextElapseUSecRealtime").contains("21:10:00"))
        << CUserManager::Show("NextElapseUSecRealtime").toStdString();

    const QString strWants = env.Path("config/systemd/user/timers.target.wants/"
                                      "quillkeeper-reminder.timer");
    EXPECT_TRUE(QFileInfo(strWants).isSymLink());
    EXPECT_EQ(ApplyReminder(false, QTime(21, 10)), ReminderRoute::Off);
    EXPECT_EQ(CUserManager::Show("ActiveState"), "inactive");
    // Outside the manager's namespace systemctl takes the machine for one not booted with
    // systemd and changes the links itself (the manager does it on a real desktop).
    EXPECT_FALSE(QFileInfo(strWants).isSymLink());
}

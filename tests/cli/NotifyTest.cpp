// quillkeeper-cli due --notify against a session bus of its own (dbus-run-session) and a small
// notification server that records every call: what the notification says, once a day, for
// locked and guarded files, without a bus or a server, and the window program a click starts.
#include "CliRun.h"
#include "store/Dates.h"
#include "store/ItemStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace
{
QByteArray ReadAll(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The test server on a session bus of its own, until the object goes.
class CNotificationServer
{
public:
    CNotificationServer(const QString& strRecord, const QStringList& options)
        : m_strRecord(strRecord)
    {
        m_process.setProgram(QStringLiteral(QK_DBUS_RUN_SESSION));
        m_process.setArguments(QStringList{"--config-file", QK_SESSION_BUS_CONFIG, "--", QK_PYTHON,
                                           QK_NOTIFICATION_SERVER, "--record", strRecord} +
                               options);
        // dbus-daemon's own complaints (no fd limit as root) are no concern of the tests.
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start();
        m_bReady = ReadUntil([this] { return m_lines.contains("ready"); });
        for (const QByteArray& line : m_lines)
        {
            if (line.startsWith("bus "))
                m_strAddress = QString::fromUtf8(line.mid(4));
        }
    }
    ~CNotificationServer()
    {
        m_process.closeWriteChannel(); // the server ends, and the bus with it
        if (!m_process.waitForFinished(10000))
        {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    CNotificationServer(const CNotificationServer&) = delete;
    CNotificationServer& operator=(const CNotificationServer&) = delete;

    bool IsReady() const { return m_bReady && !m_strAddress.isEmpty(); }
    const QString& Address() const { return m_strAddress; }

    // Until the server has taken nCount notifications in all; false after ten seconds.
    bool WaitForNotified(qsizetype nCount)
    {
        return ReadUntil(
            [&]
            {
                return std::count_if(m_lines.begin(), m_lines.end(),
                                     [](const QByteArray& l)
                                     { return l.startsWith("notified "); }) >= nCount;
            });
    }
    void Say(const QByteArray& line)
    {
        m_process.write(line + '\n');
        m_process.waitForBytesWritten(5000);
    }

    // The calls of that method, in order.
    std::vector<QJsonObject> Calls(const char* method) const
    {
        std::vector<QJsonObject> calls;
        for (const QByteArray& line : ReadAll(m_strRecord).split('\n'))
        {
            const QJsonObject call = QJsonDocument::fromJson(line).object();
            if (call["method"].toString() == QLatin1String(method))
                calls.push_back(call);
        }
        return calls;
    }

private:
    template <typename Done>
    bool ReadUntil(Done done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > deadline ||
                m_process.state() == QProcess::NotRunning)
                return false;
            m_process.waitForReadyRead(200);
            while (m_process.canReadLine())
                m_lines << m_process.readLine().trimmed();
        }
        return true;
    }

    QString m_strRecord;
    QProcess m_process;
    QList<QByteArray> m_lines;
    QString m_strAddress;
    bool m_bReady = false;
};

ItemRecord Item(const char* category, const char* summary, Timestamp tDue)
{
    ItemRecord item;
    item.m_strCategory = QString::fromUtf8(category);
    item.m_strSummary = QString::fromUtf8(summary);
    item.m_bHasNextDue = tDue != 0 ? 1 : 0;
    item.m_tNextDue = tDue;
    return item;
}

class NotifyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (const char* folder : {"home", "run", "bin"})
            QDir().mkpath(Path(folder));
        QFile::setPermissions(Path("run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner);
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert("HOME", Path("home"));
        m_env.insert("XDG_RUNTIME_DIR", Path("run"));
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME",
                                 "DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY"})
            m_env.remove(name);
        // For the window program a click starts.
        m_env.insert("QT_QPA_PLATFORM", "offscreen");

        m_tNow = CurrentTime();
        ItemRecord bank = Item("Username & Password", "Bank", m_tNow - 86400); // overdue
        bank.m_fields = {{QStringLiteral("Password"), QStringLiteral("s3cret")}};
        WriteData({bank, Item("Periodical Chores", "Tom & Jerry <b>vet</b>", m_tNow + 2 * 86400),
                   Item("Periodical Chores", "far ahead", m_tNow + 400 * 86400),
                   Item("Periodical Chores", "no date", 0),
                   // A category no longer listed does not silence its item.
                   Item("Gone", "Water\nthe plants", m_tNow + 86400)});
    }

    QString Path(const QString& strName) const { return m_dir.filePath(strName); }
    QString DataPath() const { return Path("Quillkeeper.dat"); }
    QString StatePath() const
    {
        return Path("home/.local/state/Tarnwick Software/Quillkeeper/reminded");
    }
    QString Record() const { return Path("calls.json"); }
    QString Date(Timestamp t) const { return FormatDate(t, QStringLiteral("%Y-%b-%d")); }

    void WriteData(const std::vector<ItemRecord>& items, const QString& strPath = {}) const
    {
        ItemStore store(strPath.isEmpty() ? DataPath() : strPath);
        store.SetStockContent();
        for (const ItemRecord& item : items)
            store.AddItem(item);
        ASSERT_TRUE(store.Save());
    }

    QProcessEnvironment EnvOn(const CNotificationServer* pServer) const
    {
        QProcessEnvironment env = m_env;
        if (pServer)
            env.insert("DBUS_SESSION_BUS_ADDRESS", pServer->Address());
        return env;
    }

    void Start(QProcess& process, const QStringList& args, const QProcessEnvironment& env,
               const QString& strProgram = QStringLiteral(QK_CLI_PATH)) const
    {
        process.setProcessEnvironment(env);
        process.setProgram(strProgram);
        process.setArguments(args);
        // No controlling terminal: nothing can be asked there.
        process.setChildProcessModifier([] { ::setsid(); });
        process.start();
        process.closeWriteChannel();
    }
    CliRun Notify(const CNotificationServer* pServer, const QString& strFile = {},
                  const QStringList& extra = {"--wait", "0"}) const
    {
        QProcess process;
        Start(process,
              QStringList{"--file", strFile.isEmpty() ? DataPath() : strFile, "due", "--notify"} +
                  extra,
              EnvOn(pServer));
        return FinishCli(process);
    }

    QTemporaryDir m_dir;
    QProcessEnvironment m_env;
    Timestamp m_tNow = 0;
};

TEST_F(NotifyTest, OneNotificationOfTheDueItemsWithTheirDatesAndNoFieldValue)
{
    struct Case
    {
        const char* caps;
        const char* markedSummary; // the second item's summary as the body gives it
    };
    const Case cases[] = {
        {"actions body body-markup", "Tom &amp; Jerry &lt;b&gt;vet&lt;/b&gt;"},
        {"actions body", "Tom & Jerry <b>vet</b>"}, // a server without markup shows it as it is
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.caps);
        QFile::remove(Record());
        QFile::remove(StatePath());
        CNotificationServer server(Record(), {"--caps", c.caps});
        ASSERT_TRUE(server.IsReady());
        const CliRun run = Notify(&server);
        EXPECT_EQ(run.nStatus, 1) << run.err.constData();
        EXPECT_EQ(run.out + run.err, ""); // no item text in a service's journal
        const auto calls = server.Calls("Notify");
        ASSERT_EQ(calls.size(), 1u);
        const QJsonObject n = calls[0];
        EXPECT_EQ(n["app_name"].toString(), "Quillkeeper");
        EXPECT_EQ(n["replaces_id"].toInt(), 0);
        EXPECT_EQ(n["app_icon"].toString(), "com.tarnwick.Quillkeeper");
        EXPECT_EQ(n["summary"].toString(), "Next Due is coming");
        EXPECT_EQ(n["body"].toString(),
                  QStringLiteral("Bank (%1, overdue)\n%2 (%3)\nWater the plants (%4)")
                      .arg(Date(m_tNow - 86400), QString::fromUtf8(c.markedSummary),
                           Date(m_tNow + 2 * 86400), Date(m_tNow + 86400)));
        EXPECT_EQ(n["actions"].toArray(), (QJsonArray{"default", "Open Quillkeeper"}));
        EXPECT_EQ(n["hints"].toObject()["desktop-entry"].toArray(),
                  (QJsonArray{"String", "com.tarnwick.Quillkeeper"}));
        EXPECT_EQ(n["expire_timeout"].toInt(), -1);
        EXPECT_FALSE(ReadAll(Record()).contains("s3cret"));
    }
}

// Each item once a day: the state keeps keyed marks, never the texts; a new day, a changed due
// date or a new item is shown again, and only that.
TEST_F(NotifyTest, AnItemIsShownOnceADayUntilItsDateChanges)
{
    CNotificationServer server(Record(), {});
    ASSERT_TRUE(server.IsReady());
    ASSERT_EQ(Notify(&server).nStatus, 1);
    ASSERT_EQ(server.Calls("Notify").size(), 1u);

    // Again the same day: nothing shown, still "something is due".
    const CliRun again = Notify(&server);
    EXPECT_EQ(again.nStatus, 1);
    EXPECT_EQ(again.err, "");
    EXPECT_EQ(server.Calls("Notify").size(), 1u);

    const QByteArray state = ReadAll(StatePath());
    struct stat st = {};
    ASSERT_EQ(::stat(QFile::encodeName(StatePath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(state.count('\n'), 3 + 3); // header, day, key, one mark per item shown
    for (const char* text : {"Bank", "Tom", "Water", "Quillkeeper.dat"})
        EXPECT_FALSE(state.contains(text)) << text;
    EXPECT_EQ(QDir(QFileInfo(StatePath()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"reminded"}); // no temporary left

    // A changed due date and a new item, in another data file too (its items are its own).
    ItemRecord bank = Item("Username & Password", "Bank", m_tNow - 2 * 86400);
    WriteData({bank, Item("Periodical Chores", "Tom & Jerry <b>vet</b>", m_tNow + 2 * 86400),
               Item("Gone", "Water\nthe plants", m_tNow + 86400),
               Item("Periodical Chores", "new one", m_tNow + 3600)});
    ASSERT_EQ(Notify(&server).nStatus, 1);
    ASSERT_EQ(server.Calls("Notify").size(), 2u);
    EXPECT_EQ(server.Calls("Notify")[1]["body"].toString(),
              QStringLiteral("Bank (%1, overdue)\nnew one (%2)")
                  .arg(Date(m_tNow - 2 * 86400), Date(m_tNow + 3600)));
    ASSERT_TRUE(QFile::copy(DataPath(), Path("copy.dat")));
    ASSERT_EQ(Notify(&server, Path("copy.dat")).nStatus, 1);
    ASSERT_EQ(server.Calls("Notify").size(), 3u);
    EXPECT_EQ(server.Calls("Notify")[2]["body"].toString().count('\n'), 3);

    // The next day every item is shown again; so it is after a state that cannot be read.
    for (const QByteArray& state2 : {QByteArray(ReadAll(StatePath())).replace("day 2", "day 1"),
                                     QByteArray("Quillkeeper reminders 1\ngarbage\n")})
    {
        QFile file(StatePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(state2);
        file.close();
        const size_t nBefore = server.Calls("Notify").size();
        ASSERT_EQ(Notify(&server).nStatus, 1);
        ASSERT_EQ(server.Calls("Notify").size(), nBefore + 1);
        EXPECT_EQ(server.Calls("Notify").back()["body"].toString().count('\n'), 3);
    }
}

TEST_F(NotifyTest, ListsFiveAndSaysHowManyMoreAndStaysQuietWhenNothingIsDue)
{
    CNotificationServer server(Record(), {});
    ASSERT_TRUE(server.IsReady());
    std::vector<ItemRecord> items;
    for (int i = 1; i <= 7; ++i)
        items.push_back(Item("Reminder", QStringLiteral("item %1").arg(i).toUtf8().constData(),
                             m_tNow + 86400));
    WriteData(items);
    ASSERT_EQ(Notify(&server).nStatus, 1);
    ASSERT_EQ(server.Calls("Notify").size(), 1u);
    const QStringList lines = server.Calls("Notify")[0]["body"].toString().split('\n');
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], QStringLiteral("item 1 (%1)").arg(Date(m_tNow + 86400)));
    EXPECT_TRUE(lines[4].startsWith("item 5 ("));
    EXPECT_EQ(lines[5], "... and 2 more.");

    // Nothing due: no call at all, nothing kept, the exit status of `due`.
    QFile::remove(StatePath());
    WriteData({Item("Reminder", "later", m_tNow + 30 * 86400)});
    const CliRun quiet = Notify(&server);
    EXPECT_EQ(quiet.nStatus, 0);
    EXPECT_EQ(quiet.out + quiet.err, "");
    EXPECT_EQ(server.Calls("Notify").size(), 1u);
    EXPECT_FALSE(QFile::exists(StatePath()));
}

// A locked or guarded data file is not opened for the reminder: it says that something may be
// due, once a day, and never asks for the password or the answer.
TEST_F(NotifyTest, ALockedOrGuardedFileOnlySaysThatSomethingMayBeDue)
{
    ItemStore store(DataPath());
    store.Load();
    ItemStore locked = store;
    locked.m_strFilePath = Path("locked.dat");
    const std::string password = "open sesame";
    locked.SetPassword(secret::GuardedCopy(password.data(), password.size()), 10);
    ASSERT_TRUE(locked.Save());
    ItemStore guarded = store;
    guarded.m_strFilePath = Path("guarded.dat");
    guarded.m_bSecurityEnabled = 1;
    guarded.m_strSecurityQuestion = QStringLiteral("Pet?");
    guarded.m_strSecurityAnswer = QStringLiteral("Rex");
    ASSERT_TRUE(guarded.Save());

    CNotificationServer server(Record(), {});
    ASSERT_TRUE(server.IsReady());
    struct Case
    {
        QString strFile;
        const char* reason;
    };
    const Case cases[] = {
        {Path("locked.dat"), "The data file is locked with a password."},
        {Path("guarded.dat"), "The data file is guarded by a security question."}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reason);
        const size_t nBefore = server.Calls("Notify").size();
        for (int nRun = 0; nRun < 2; ++nRun)
        {
            const CliRun run = Notify(&server, c.strFile);
            EXPECT_EQ(run.nStatus, 1) << run.err.constData();
            EXPECT_EQ(run.out + run.err, "");
        }
        ASSERT_EQ(server.Calls("Notify").size(), nBefore + 1);
        const QJsonObject n = server.Calls("Notify").back();
        EXPECT_EQ(n["summary"].toString(), "Something may be due");
        EXPECT_EQ(n["body"].toString(),
                  QString::fromUtf8(c.reason) + "\nOpen Quillkeeper to see what is due.");
        EXPECT_EQ(n["actions"].toArray(), (QJsonArray{"default", "Open Quillkeeper"}));
    }
    EXPECT_FALSE(ReadAll(Record()).contains("Bank"));

    // The reminder takes no password, and no option that would show a field.
    for (const char* option : {"--password-stdin", "--json", "--reveal"})
    {
        const CliRun refused = Notify(&server, Path("locked.dat"), {option});
        EXPECT_EQ(refused.nStatus, 2);
        EXPECT_TRUE(refused.err.contains(QByteArray("--notify does not take ") + option))
            << refused.err.constData();
    }
}

TEST_F(NotifyTest, WithoutABusOrAServerItSaysSoAndKeepsNothing)
{
    struct Case
    {
        bool bBus;
        const char* message;
    };
    const Case cases[] = {
        {false, "quillkeeper-cli: no D-Bus session bus: cannot show the reminder"},
        {true, "quillkeeper-cli: no notification server on the session bus: cannot show the "
               "reminder\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        std::optional<CNotificationServer> server;
        if (c.bBus)
        {
            server.emplace(Record(), QStringList{"--no-name"});
            ASSERT_TRUE(server->IsReady());
        }
        const CliRun run = Notify(server ? &*server : nullptr);
        EXPECT_EQ(run.nStatus, 3);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.startsWith(c.message)) << run.err.constData();
        EXPECT_FALSE(QFile::exists(StatePath())); // the next run tries again
    }
}

// The window program a click started: a child of this test (a subreaper) whose program is the
// window program and whose home is the test's. Ended with SIGTERM and reaped.
struct Started
{
    pid_t pid = -1;
    QByteArray environ;
};

Started FindWindowProgram(const QString& strHome)
{
    const QString strWindow = QFileInfo(QStringLiteral(QK_WINDOW_PATH)).canonicalFilePath();
    const QByteArray home = "HOME=" + QFile::encodeName(strHome);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline)
    {
        for (const QString& strPid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs))
        {
            bool ok = false;
            const pid_t pid = strPid.toInt(&ok);
            if (!ok)
                continue;
            const QString strProc = QStringLiteral("/proc/") + strPid;
            if (QFileInfo(strProc + "/exe").canonicalFilePath() != strWindow)
                continue;
            const QByteArray environ = ReadAll(strProc + "/environ");
            if (environ.split('\0').contains(home))
                return {pid, environ};
        }
        QThread::msleep(50);
    }
    return {};
}

TEST_F(NotifyTest, AClickStartsTheWindowProgramBesideTheCliOrOnPath)
{
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    // The window opens the data file of this test, from its settings.
    QDir().mkpath(Path("home/.config/Tarnwick Software"));
    {
        QFile settings(Path("home/.config/Tarnwick Software/Quillkeeper.conf"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("[Setting]\nDataLocationOption=1\nDataLocationPath=" +
                       QFile::encodeName(m_dir.path()) + "\n");
    }
    // A copy of the CLI with the window program beside it, and one with none beside it (the
    // built CLI has the built window program beside it).
    const QString strBesideCli = Path("bin/quillkeeper-cli");
    ASSERT_TRUE(QFile::copy(QStringLiteral(QK_CLI_PATH), strBesideCli));
    QDir().mkpath(Path("alone"));
    const QString strAloneCli = Path("alone/quillkeeper-cli");
    ASSERT_TRUE(QFile::copy(QStringLiteral(QK_CLI_PATH), strAloneCli));
    ASSERT_TRUE(QFile::link(QStringLiteral(QK_WINDOW_PATH), Path("bin/Quillkeeper")));
    QDir().mkpath(Path("path"));
    ASSERT_TRUE(QFile::link(QStringLiteral(QK_WINDOW_PATH), Path("path/Quillkeeper")));

    struct Case
    {
        const char* name;
        QString strCli;
        QString strPath;
        bool bStarts;
    };
    const QString strSystemPath = m_env.value("PATH");
    const Case cases[] = {
        {"beside", strBesideCli, strSystemPath, true},
        {"on PATH", strAloneCli, Path("path") + ":" + strSystemPath, true},
        {"nowhere", strAloneCli, QStringLiteral("/nonexistent"), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        QFile::remove(StatePath());
        CNotificationServer server(Record(), {});
        ASSERT_TRUE(server.IsReady());
        QProcessEnvironment env = EnvOn(&server);
        env.insert("PATH", c.strPath);
        QProcess cli;
        Start(cli, {"--file", DataPath(), "due", "--notify"}, env, c.strCli);
        ASSERT_TRUE(server.WaitForNotified(1));
        const int nId = server.Calls("Notify").back()["id"].toInt();
        server.Say("click " + QByteArray::number(nId) + " token-42");
        const CliRun run = FinishCli(cli);
        if (!c.bStarts)
        {
            EXPECT_EQ(run.nStatus, 2);
            EXPECT_TRUE(run.err.contains("cannot start Quillkeeper: it is neither beside "
                                         "quillkeeper-cli nor on PATH"))
                << run.err.constData();
            continue;
        }
        EXPECT_EQ(run.nStatus, 1) << run.err.constData();
        EXPECT_EQ(run.err, "");
        const Started window = FindWindowProgram(Path("home"));
        ASSERT_GT(window.pid, 0) << "the window program was not started";
        // The desktop's token goes along, for the focus the click asked for.
        EXPECT_TRUE(window.environ.split('\0').contains("XDG_ACTIVATION_TOKEN=token-42"));
        ASSERT_EQ(::kill(window.pid, SIGTERM), 0);
        int nStatus = 0;
        EXPECT_EQ(::waitpid(window.pid, &nStatus, 0), window.pid);
    }
}

// Closed by the server, or not answered within --wait: the reminder ends and starts nothing.
TEST_F(NotifyTest, ItWaitsForTheClickOnlyUntilTheNotificationClosesOrTheTimeIsUp)
{
    CNotificationServer server(Record(), {});
    ASSERT_TRUE(server.IsReady());
    QProcess closed;
    Start(closed, {"--file", DataPath(), "due", "--notify"}, EnvOn(&server));
    ASSERT_TRUE(server.WaitForNotified(1));
    server.Say("close " + QByteArray::number(server.Calls("Notify").back()["id"].toInt()) + " 2");
    const CliRun afterClose = FinishCli(closed);
    EXPECT_EQ(afterClose.nStatus, 1);
    EXPECT_EQ(afterClose.err, "");

    // A click on another notification is not ours.
    QFile::remove(StatePath());
    QProcess bounded;
    Start(bounded, {"--file", DataPath(), "due", "--notify", "--wait", "1"}, EnvOn(&server));
    ASSERT_TRUE(server.WaitForNotified(2));
    server.Say("click 999");
    const CliRun afterWait = FinishCli(bounded);
    EXPECT_EQ(afterWait.nStatus, 1);
    EXPECT_EQ(afterWait.err, "");

    const CliRun badWait = Notify(&server, {}, {"--wait", "soon"});
    EXPECT_EQ(badWait.nStatus, 2);
    EXPECT_TRUE(badWait.err.contains("--wait takes a number of seconds, not soon"));
}
} // namespace

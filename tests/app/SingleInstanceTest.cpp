#include "app/SingleInstance.h"
#include "UserEnvironment.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// A running lock holder: its answer line, and a pipe to its standard input whose closing
// tells it to end.
class Holder
{
public:
    explicit Holder(const char* mode = nullptr)
    {
        int out[2];
        int in[2];
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(in, O_CLOEXEC) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0)
        {
            ::dup2(in[0], STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
            ::close(in[0]), ::close(in[1]), ::close(out[0]), ::close(out[1]);
            ::execl(QK_LOCK_HOLDER, QK_LOCK_HOLDER, mode, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        m_stdin = in[1];
        m_stdout = out[0];
    }
    ~Holder()
    {
        Kill(SIGKILL);
        if (m_stdin >= 0)
            ::close(m_stdin);
        if (m_stdout >= 0)
            ::close(m_stdout);
    }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

    std::string Answer()
    {
        std::string line;
        char c;
        while (m_stdout >= 0 && ::read(m_stdout, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }
    // Ends it with a signal and waits for it.
    void Kill(int nSignal)
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, nSignal);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    // Lets it end on its own (its lock object is destroyed) and waits for it.
    void Finish()
    {
        ::close(m_stdin);
        m_stdin = -1;
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_stdin = -1;
    int m_stdout = -1;
};
} // namespace

TEST(CSingleInstanceLock, OneProcessHoldsItUntilItEndsHoweverItEnds)
{
    struct Case
    {
        const char* name;
        bool bRuntimeDir;
        const char* lockFile; // below the temporary root
    };
    const Case cases[] = {
        {"in the runtime folder", true, "run/TarnwickSoftware_Quillkeeper_Mutex"},
        {"without a runtime folder", false,
         "tmp/TarnwickSoftware-%1/TarnwickSoftware_Quillkeeper_Mutex"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UserEnvironment env;
        if (!c.bRuntimeDir)
            qunsetenv("XDG_RUNTIME_DIR");
        const QString strLockFile =
            env.Path(QString::fromLatin1(c.lockFile)
                         .replace(QLatin1String("%1"), QString::number(::geteuid())));
        EXPECT_EQ(CSingleInstanceLock::LockFilePath(), strLockFile);

        // Started together, exactly one of two gets it.
        Holder first;
        Holder second;
        const std::string a = first.Answer();
        const std::string b = second.Answer();
        EXPECT_TRUE((a == "held" && b == "busy") || (a == "busy" && b == "held"))
            << a << " / " << b;
        Holder& holder = a == "held" ? first : second;
        EXPECT_TRUE(QFileInfo(strLockFile).isFile());
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                            QFileDevice::ReadOther | QFileDevice::WriteOther;
        EXPECT_EQ(QFileInfo(strLockFile).permissions() & others, QFileDevice::Permissions());
        EXPECT_EQ(QFileInfo(QFileInfo(strLockFile).absolutePath()).permissions() & others,
                  QFileDevice::Permissions());

        // This process is a third contender and is turned away as well.
        {
            CSingleInstanceLock lock;
            EXPECT_EQ(lock.Acquire(), CSingleInstanceLock::Result::AlreadyRunning);
            EXPECT_FALSE(lock.IsHeld());
        }

        // Killed outright, the holder leaves the lock free for the next.
        holder.Kill(SIGKILL);
        Holder next;
        EXPECT_EQ(next.Answer(), "held");
        next.Finish();

        // Ended normally, likewise; and the lock is ours until our object goes.
        {
            CSingleInstanceLock lock;
            EXPECT_EQ(lock.Acquire(), CSingleInstanceLock::Result::Acquired);
            EXPECT_TRUE(lock.IsHeld());
            Holder late;
            EXPECT_EQ(late.Answer(), "busy");
        }
        Holder after;
        EXPECT_EQ(after.Answer(), "held");
    }
}

TEST(CSingleInstanceLock, NoSafePlaceMeansCarryOnWithoutALock)
{
    UserEnvironment env;
    qunsetenv("XDG_RUNTIME_DIR");
    // Someone else's link where our private folder would be.
    ASSERT_TRUE(QFile::link(env.Path("home"),
                            env.Path(QStringLiteral("tmp/TarnwickSoftware-%1").arg(::geteuid()))));
    EXPECT_EQ(CSingleInstanceLock::LockFilePath(), QString());
    CSingleInstanceLock lock;
    EXPECT_EQ(lock.Acquire(), CSingleInstanceLock::Result::Unavailable);
    EXPECT_FALSE(QFileInfo::exists(env.Path("home/TarnwickSoftware_Quillkeeper_Mutex")));
}

// The companion socket: the running copy (a real process) answers a second start, which then
// needs to say nothing; one that does not answer leaves the second start to say it is running.
TEST(CActivationServer, TheRunningCopyAnswersASecondStartOfTheSameUser)
{
    UserEnvironment env;
    const QString strSocket = env.Path("run/TarnwickSoftware_Quillkeeper_Activate");
    auto secondStart = []
    {
        CSingleInstanceLock lock;
        EXPECT_EQ(lock.Acquire(), CSingleInstanceLock::Result::AlreadyRunning);
        return lock.SocketPath();
    };

    Holder running("listen");
    ASSERT_EQ(running.Answer(), "held");
    ASSERT_EQ(secondStart(), strSocket);
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFileInfo(strSocket).permissions() & others, QFileDevice::Permissions());

    // The desktop's activation token goes along; one that could be anything else is dropped.
    struct Case
    {
        QByteArray token;
        const char* reported;
    };
    const Case cases[] = {
        {"", "activated "},
        {"kwin-4242_TIME7", "activated kwin-4242_TIME7"},
        {"two words", "activated "},
        {QByteArray(300, 'x'), "activated "},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(AskRunningInstanceToActivate(strSocket, c.token)) << c.token.constData();
        EXPECT_EQ(running.Answer(), c.reported);
    }

    // Killed, it leaves its socket behind: nobody answers there, and the next holder of the
    // lock listens in its place.
    running.Kill(SIGKILL);
    EXPECT_TRUE(QFileInfo::exists(strSocket));
    EXPECT_FALSE(AskRunningInstanceToActivate(strSocket, {}));
    Holder next("listen");
    ASSERT_EQ(next.Answer(), "held");
    EXPECT_TRUE(AskRunningInstanceToActivate(strSocket, {}));
    EXPECT_EQ(next.Answer(), "activated ");
    // Ended in order, it takes its socket away.
    next.Finish();
    EXPECT_FALSE(QFileInfo::exists(strSocket));
}

TEST(CActivationServer, NoAnswerFromAnOlderOrHungCopyIsAFailureInTime)
{
    UserEnvironment env;
    const QString strSocket = env.Path("run/TarnwickSoftware_Quillkeeper_Activate");
    {
        Holder older; // holds the lock, listens on nothing
        ASSERT_EQ(older.Answer(), "held");
        EXPECT_FALSE(AskRunningInstanceToActivate(strSocket, {}));
    }
    Holder hung("hang");
    ASSERT_EQ(hung.Answer(), "held");
    // It takes the connection but never answers: the second start gives up at its deadline.
    EXPECT_FALSE(AskRunningInstanceToActivate(strSocket, {}, 300));
}

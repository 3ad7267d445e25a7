/*
 * Runs a private session bus and a keyring daemon as child processes, and turns the program's
 * callback-style password calls into blocking ones. One static object holds the temporary folder,
 * both processes, the bus address and a started flag. The bus has to be up before the keyring, so
 * the keyring's start begins by starting the bus, and both return early once their work is done.
 * The bus address is also put into this process's environment, where later session bus connections
 * look for it. The two password functions share a helper that spins a local event loop until the
 * answer or a timeout.
 */
#include "TestKeyring.h"

#include "tests/textme/ChildProcess.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

namespace
{
using namespace std::chrono_literals;

struct CState
{
    QTemporaryDir dir;
    CChildProcess bus;
    CChildProcess keyring;
    // Empty until the bus has printed its address; StartBus takes a non-empty value to mean that
    // the bus is already up.
    QByteArray address;
    bool bKeyring = false;

    // The keyring is stopped before the bus it talks to. The members go after this body in reverse
    // order, so dir, declared first, is removed last, when both programs have been stopped.
    ~CState()
    {
        keyring.Stop(0ms);
        bus.Stop(0ms);
    }
};

CState& State()
{
    // Ends the programs when the process ends.
    static CState state;
    return state;
}

// Asked with dbus-send, so that no D-Bus library of this process holds a connection to the
// bus before the keyring's does.
bool HasOwner(const QByteArray& address, const QString& strName)
{
    CChildProcess ask;
    if (!ask.Start(QStringLiteral("/usr/bin/dbus-send"),
                   {QStringLiteral("--bus=") + QString::fromLatin1(address),
                    QStringLiteral("--print-reply"), QStringLiteral("--dest=org.freedesktop.DBus"),
                    QStringLiteral("/org/freedesktop/DBus"),
                    QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
                    QStringLiteral("string:") + strName}))
        return false;
    // The printed reply is a header line and then an indented "boolean true" or "boolean false",
    // hence the trimming. Each line has its own 5 s limit, and an empty result ends the search.
    for (QByteArray line = ask.ReadLine(5s); !line.isEmpty(); line = ask.ReadLine(5s))
        if (line.trimmed() == "boolean true")
            return true;
    return false;
}

} // namespace

bool CTestKeyring::StartBus()
{
    CState& s = State();
    if (!s.address.isEmpty())
        return true;
    if (!s.dir.isValid())
        return false;
    if (!s.bus.Start(QStringLiteral("/usr/bin/dbus-daemon"),
                     // A bus that starts no service on demand: nothing but what the test starts
                     // answers on it.
                     {QStringLiteral("--config-file=" QK_SESSION_BUS_CONFIG),
                      QStringLiteral("--nofork"), QStringLiteral("--print-address=1")}))
    {
        std::fprintf(stderr, "could not start dbus-daemon (Debian: dbus-daemon)\n");
        return false;
    }
    // With --print-address=1 the daemon writes its address to standard output once it listens, so
    // this read also waits until the bus can be used.
    s.address = s.bus.ReadLine(10s);
    if (s.address.isEmpty())
    {
        std::fprintf(stderr, "dbus-daemon gave no address\n");
        return false;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", s.address);
    return true;
}

bool CTestKeyring::StartKeyring()
{
    CState& s = State();
    if (s.bKeyring)
        return true;
    if (!StartBus())
        return false;
    const QString strHome = s.dir.filePath(QStringLiteral("keyring-home"));
    for (const char* pszSub : {"data", "runtime"})
        QDir().mkpath(strHome + QLatin1Char('/') + QLatin1String(pszSub));
    // A runtime folder has to be accessible to its owner only, as the XDG base directory rules
    // demand.
    QFile::setPermissions(strHome + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Unlocked with a password of the test's, read from its standard input.
    if (!s.keyring.Start(
            QStringLiteral("/usr/bin/gnome-keyring-daemon"),
            {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
             QStringLiteral("--components=secrets")},
            {QStringLiteral("HOME=") + strHome,
             QStringLiteral("XDG_DATA_HOME=") + strHome + QStringLiteral("/data"),
             QStringLiteral("XDG_RUNTIME_DIR=") + strHome + QStringLiteral("/runtime"),
             QStringLiteral("DBUS_SESSION_BUS_ADDRESS=") + QString::fromLatin1(s.address)}))
    {
        std::fprintf(stderr, "could not start gnome-keyring-daemon (Debian: gnome-keyring)\n");
        return false;
    }
    s.keyring.Write("keyring password of the test");
    // The daemon reads the password up to the end of its input, so the pipe has to be closed. No
    // line end is written, since it would count as part of the password.
    s.keyring.CloseInput();
    const auto tEnd = std::chrono::steady_clock::now() + 20s;
    // A started process does not yet answer on the bus, so its name is polled for. The limit is
    // checked after each failed query.
    while (!HasOwner(s.address, QStringLiteral("org.freedesktop.secrets")))
    {
        if (std::chrono::steady_clock::now() > tEnd)
        {
            std::fprintf(stderr, "gnome-keyring-daemon did not take the Secret Service's name\n");
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    s.bKeyring = true;
    return true;
}

bool CTestKeyring::IsKeyringRunning()
{
    return State().bKeyring;
}

namespace
{
template <class Call>
std::optional<KeyringAnswer> Await(Call call)
{
    QObject context;
    QEventLoop loop;
    std::optional<KeyringAnswer> answer;
    call(&context,
         [&](const KeyringAnswer& a)
         {
             answer = a;
             loop.quit();
         });
    // The callback may run inside call itself. Its quit() then has no effect on a loop that is not
    // running yet, and exec() would wait out the whole timeout, so the loop is entered only
    // without an answer.
    if (!answer)
    {
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return answer;
}
} // namespace

std::optional<KeyringAnswer> ReadKeptPassword(const QString& strHost, const QString& strUser)
{
    return Await([&](QObject* pContext, auto done)
                 { ReadMailPassword(strHost, strUser, pContext, done); });
}

std::optional<KeyringAnswer> KeepPassword(const QString& strHost, const QString& strUser,
                                          const QString& strPassword)
{
    return Await([&](QObject* pContext, auto done)
                 { WriteMailPassword(strHost, strUser, strPassword, pContext, done); });
}

QString CTestKeyring::KeyringFolder()
{
    // Must match the XDG_DATA_HOME that StartKeyring passes to the daemon, which puts its
    // "keyrings" folder below it.
    return State().dir.filePath(QStringLiteral("keyring-home/data/keyrings"));
}

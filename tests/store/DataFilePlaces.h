#pragma once

// What can stand in a data file's place, for the tests that a load tells a missing file from
// one it cannot read, and that no save replaces the latter: each made in a folder of its own.
// Tests run as root in CI, and root opens any file whatever its mode: the permission cases run
// their program as the nobody user (setpriv), with the folder given to that user.

#include "tests/app/QtPrinters.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

namespace places
{
enum class Kind
{
    Missing,
    Mode0000,      // the user's own file, no permission at all
    Mode0200,      // the user's own file, write permission only
    RootOwned0600, // left by a save run with sudo
    Folder,
    Fifo,
    Socket,
    LinkToDevZero,
};

struct Case
{
    Kind kind;
    const char* name;    // for the test's name
    const char* reason;  // what a load says after the path; null when there is no file
    const char* refusal; // what a save over it says, with the path for %1
    bool bPermission;    // root reads it anyway: only another user meets the case
};

inline constexpr char kDenied[] = "Access to %1 was denied.";

inline const Case kCases[] = {
    {Kind::Missing, "Missing", nullptr, nullptr, false},
    {Kind::Mode0000, "Mode0000", "Permission denied", kDenied, true},
    {Kind::Mode0200, "Mode0200", "Permission denied", kDenied, true},
    {Kind::RootOwned0600, "RootOwned0600", "Permission denied", kDenied, true},
    {Kind::Folder, "Folder", "is a folder", "%1 is a folder, not a file.", false},
    {Kind::Fifo, "Fifo", "is not a regular file", kDenied, false},
    {Kind::Socket, "Socket", "is not a regular file", kDenied, false},
    {Kind::LinkToDevZero, "LinkToDevZero", "is not a regular file", kDenied, false},
};

// The name of a value-parameterised test's case.
inline std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

inline bool IsRoot()
{
    return ::geteuid() == 0;
}

// The user a permission case runs as: nobody when we are root, else ourselves.
struct User
{
    uid_t uid = ::geteuid();
    gid_t gid = ::getegid();
};

inline User CaseUser()
{
    User user;
    if (!IsRoot())
        return user;
    if (const passwd* pw = ::getpwnam("nobody"))
        user.uid = pw->pw_uid;
    if (const group* gr = ::getgrnam("nogroup"))
        user.gid = gr->gr_gid;
    return user;
}

// Why a case cannot run here, or empty.
// ThreadSanitizer (clang 14) aborts in the child of the fork by which Qt starts a program
// ("CHECK failed: ... thr->slot"), so the sanitizer's build cannot run the cases that start one.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QK_PLACES_NO_CHILD_PROCESS 1
#endif
#endif

// Why a case that starts a program (a probe, or the window as another user) cannot run here;
// empty when it can.
inline QString ChildProcessSkipReason()
{
#ifdef QK_PLACES_NO_CHILD_PROCESS
    return QStringLiteral("ThreadSanitizer aborts in the child of a started program");
#else
    return {};
#endif
}

inline QString SkipReason(const Case& c)
{
    if (c.kind == Kind::RootOwned0600 && !IsRoot())
        return QStringLiteral("a file of root's needs root to make");
    if (IsRoot() && c.bPermission && CaseUser().uid == 0)
        return QStringLiteral("no nobody user to drop to");
    return {};
}

// What is in the data file's place, to tell that nothing touched it.
struct State
{
    bool bThere = false;
    dev_t dev = 0;
    ino_t ino = 0;
    mode_t mode = 0;
    uid_t uid = 0;
    QByteArray bytes;    // a regular file's, read as we may
    QStringList entries; // the folder's names, to see that nothing was put beside it
    bool operator==(const State&) const = default;
    friend void PrintTo(const State& s, std::ostream* os)
    {
        *os << (s.bThere ? "" : "nothing, ") << "inode " << s.ino << ", mode " << std::oct << s.mode
            << std::dec << ", owner " << s.uid << ", " << s.bytes.size()
            << " bytes readable; beside it";
        PrintTo(s.entries, os);
    }
};

inline State Snapshot(const QString& folder, const QString& path)
{
    State s;
    struct stat st = {};
    s.bThere = ::lstat(QFile::encodeName(path).constData(), &st) == 0;
    if (s.bThere)
    {
        s.dev = st.st_dev;
        s.ino = st.st_ino;
        s.mode = st.st_mode;
        s.uid = st.st_uid;
        QFile f(path);
        if (S_ISREG(st.st_mode) && f.open(QIODevice::ReadOnly))
            s.bytes = f.readAll();
    }
    s.entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                       QDir::NoDotAndDotDot);
    return s;
}

// A folder for one case, given to the case's user, with the case made at DataPath(). The
// file cases hold fileBytes (a data file with items, say).
class Place
{
public:
    Place(const Case& c, const QString& fileName, const QByteArray& fileBytes)
    {
        m_folder = m_dir.path();
        m_path = m_folder + QLatin1Char('/') + fileName;
        const User user = CaseUser();
        if (!m_dir.isValid() ||
            ::chown(QFile::encodeName(m_folder).constData(), user.uid, user.gid) != 0)
            return;
        const QByteArray path = QFile::encodeName(m_path);
        auto file = [&](mode_t mode, uid_t uid, gid_t gid)
        {
            QFile f(m_path);
            return f.open(QIODevice::WriteOnly) && f.write(fileBytes) == fileBytes.size() &&
                   (f.close(), ::chown(path.constData(), uid, gid) == 0) &&
                   ::chmod(path.constData(), mode) == 0;
        };
        switch (c.kind)
        {
        case Kind::Missing:
            m_bMade = true;
            break;
        case Kind::Mode0000:
            m_bMade = file(0000, user.uid, user.gid);
            break;
        case Kind::Mode0200:
            m_bMade = file(0200, user.uid, user.gid);
            break;
        case Kind::RootOwned0600:
            m_bMade = file(0600, 0, 0);
            break;
        case Kind::Folder:
            m_bMade = ::mkdir(path.constData(), 0700) == 0;
            break;
        case Kind::Fifo:
            m_bMade = ::mkfifo(path.constData(), 0600) == 0;
            break;
        case Kind::Socket:
        {
            // Bound for the place's life; nothing listens.
            sockaddr_un address = {};
            address.sun_family = AF_UNIX;
            if (static_cast<size_t>(path.size()) >= sizeof address.sun_path)
                break;
            std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
            m_socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            m_bMade = m_socket >= 0 &&
                      ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            break;
        }
        case Kind::LinkToDevZero:
            m_bMade = ::symlink("/dev/zero", path.constData()) == 0;
            break;
        }
    }
    ~Place()
    {
        if (m_socket >= 0)
            ::close(m_socket);
        // Root's file in the user's folder, or a file without permissions: removable anyway.
        ::chmod(QFile::encodeName(m_path).constData(), 0600);
    }
    Place(const Place&) = delete;
    Place& operator=(const Place&) = delete;

    bool IsMade() const { return m_bMade; }
    const QString& Folder() const { return m_folder; }
    const QString& DataPath() const { return m_path; }
    State Now() const { return Snapshot(m_folder, m_path); }

private:
    QTemporaryDir m_dir;
    QString m_folder;
    QString m_path;
    int m_socket = -1;
    bool m_bMade = false;
};

struct Run
{
    int nStatus = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program as the case's user: through setpriv as nobody when we are root and the case
// needs another user, else as ourselves.
inline Run RunAs(const Case& c, const QString& program, const QStringList& args,
                 const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    if (IsRoot() && c.bPermission)
    {
        const User user = CaseUser();
        process.start(QStringLiteral("setpriv"),
                      QStringList{QStringLiteral("--reuid=%1").arg(user.uid),
                                  QStringLiteral("--regid=%1").arg(user.gid),
                                  QStringLiteral("--clear-groups"), program} +
                          args);
    }
    else
        process.start(program, args);
    Run run;
    if (!process.waitForFinished(120000))
    {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "the run did not end: " << program.toStdString();
        return run;
    }
    run.nStatus = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}
} // namespace places

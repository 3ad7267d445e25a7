// GUI tests: the program's QApplication on the offscreen platform, with every per-user folder
// pointed at a temporary folder so that no test touches the real user's files.
#include "tests/app/TestMainArgs.h"
#include "ui/QuillkeeperApp.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    const bool bListOnly = IsListingTests(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (bListOnly)
        return RUN_ALL_TESTS();

    // The GUI tests run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    const QByteArray root = QFile::encodeName(home.path());
    for (const char* dir : {"config", "data", "runtime", "Desktop", "cache"})
        QDir(home.path()).mkpath(QString::fromLatin1(dir));
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("XDG_CACHE_HOME", root + "/cache");
    qputenv("XDG_RUNTIME_DIR", root + "/runtime");
    qputenv("XDG_DESKTOP_DIR", root + "/Desktop");
    // Other Options runs `systemctl --user` for the reminder: with no session bus and this
    // runtime folder it reaches no user manager, never the real user's.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // The program's own application, which reports what escapes a handler.
    CQuillkeeperApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

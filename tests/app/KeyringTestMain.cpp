// The keyring tests: an application object for the keyring's event loop, and every per-user
// folder pointed at a temporary folder so that no test touches the real user's files or
// keyring.
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

int main(int argc, char** argv)
{
    bool bListOnly = false;
    for (int i = 1; i < argc; ++i)
        bListOnly = bListOnly || std::strncmp(argv[i], "--gtest_list_tests", 18) == 0;
    ::testing::InitGoogleTest(&argc, argv);
    if (bListOnly)
        return RUN_ALL_TESTS();

    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    const QByteArray root = QFile::encodeName(home.path());
    for (const char* dir : {"config", "data", "runtime"})
        QDir(home.path()).mkpath(QString::fromLatin1(dir));
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("XDG_RUNTIME_DIR", root + "/runtime");
    // Never the user's own session bus.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");

    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

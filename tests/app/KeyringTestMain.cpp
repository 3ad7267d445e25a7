// The keyring tests: an application object for the keyring's event loop, and every per-user
// folder pointed at a temporary folder so that no test touches the real user's files or
// keyring.
#include "TestMainArgs.h"
#include "UserEnvironment.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    const bool bListOnly = IsListingTests(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (bListOnly)
        return RUN_ALL_TESTS();

    const UserEnvironment user;
    // Never the user's own session bus.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

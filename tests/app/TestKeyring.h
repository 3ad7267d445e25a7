#pragma once

#include "app/MailPassword.h"

#include <QString>

#include <optional>

// A session bus of the test's own, and on it the desktop's real keyring (gnome-keyring's
// Secret Service), unlocked, keeping its keyrings in a temporary folder. This process is
// pointed at that bus. Once per process: the keyring library keeps its first connection to a
// session bus, so the bus lives until the process ends (the programs are ended then).
class CTestKeyring
{
public:
    // Starts the bus, or the bus and the keyring on it (each once). False, after saying why on
    // standard error, when it could not be started.
    static bool StartBus();
    static bool StartKeyring();
    static bool IsKeyringRunning();
    // Where the keyring keeps its files.
    static QString KeyringFolder();
};

// The program's own keyring calls, waited for (20 s at most; nothing when no answer came).
std::optional<KeyringAnswer> ReadKeptPassword(const QString& strHost, const QString& strUser);
std::optional<KeyringAnswer> KeepPassword(const QString& strHost, const QString& strUser,
                                          const QString& strPassword);

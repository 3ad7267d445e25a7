#pragma once

#include "app/SingleInstance.h"

#include <QApplication>

// The QApplication of the program. Whatever exception still escapes a handler reaches notify,
// the last place before Qt's event loop: it is reported there, and the program goes on (an
// exception through the loop would end it, unsaved changes and all).
class CQuillkeeperApplication : public QApplication
{
public:
    CQuillkeeperApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    bool notify(QObject* pReceiver, QEvent* pEvent) override;
};

// The application: one copy per user session, then the main window run modally. Its loop is
// the program's only one; when the window ends, the program ends.
class CQuillkeeperApp
{
public:
    CQuillkeeperApp() = default;
    CQuillkeeperApp(const CQuillkeeperApp&) = delete;
    CQuillkeeperApp& operator=(const CQuillkeeperApp&) = delete;

    // Takes the lock before anything else: a second copy says so and ends without reading
    // settings or the data file. Always false: there is no loop to enter afterwards.
    bool InitInstance();
    // The program's exit status: 1 when a termination signal ended it and its unsaved changes
    // could not be kept, else 0.
    int GetExitCode() const { return m_nExitCode; }

private:
    int m_nExitCode = 0;
    CSingleInstanceLock m_lock; // held for the life of the application object
};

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

class QWidget;

// Brings the program's window to the front, as a second start asks: restored when minimised,
// raised and activated, and so is a dialog or message box open over it (or, before the window
// shows, the one being asked). The token is the desktop's activation token the second start
// was given, which lets a Wayland compositor hand the focus over.
void BringToFront(QWidget* pWindow, const QByteArray& token = {});

// The application: one copy per user session, then the main window run modally. Its loop is
// the program's only one; when the window ends, the program ends.
class CQuillkeeperApp
{
public:
    CQuillkeeperApp() = default;
    CQuillkeeperApp(const CQuillkeeperApp&) = delete;
    CQuillkeeperApp& operator=(const CQuillkeeperApp&) = delete;

    // Takes the lock before anything else: a second copy asks the running one, over the lock's
    // companion socket, to bring its window to the front, and ends without reading settings or
    // the data file; only when no answer comes does it say that the program is running. Always
    // false: there is no loop to enter afterwards.
    bool InitInstance();
    // The program's exit status: 1 when a termination signal ended it and its unsaved changes
    // could not be kept, else 0.
    int GetExitCode() const { return m_nExitCode; }

private:
    int m_nExitCode = 0;
    CSingleInstanceLock m_lock; // held for the life of the application object
};

#include "QuillkeeperApp.h"

#include "CommandGuard.h"
#include "MessageBox.h"
#include "QuillkeeperDlg.h"

#include "app/TerminationSignals.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

namespace
{
void Raise(QWidget* pWidget)
{
    if (pWidget->isMinimized())
        pWidget->setWindowState(pWidget->windowState() & ~Qt::WindowMinimized);
    pWidget->raise();
    pWidget->activateWindow();
}
} // namespace

void BringToFront(QWidget* pWindow, const QByteArray& token)
{
    // Qt's Wayland platform hands this token to the compositor with the next activation.
    if (!token.isEmpty() && QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        qputenv("XDG_ACTIVATION_TOKEN", token);
    if (pWindow && pWindow->isVisible())
        Raise(pWindow);
    // What is open over the window keeps the keyboard: a dialog, a box, or a question asked
    // before the window shows.
    QWidget* pModal = QApplication::activeModalWidget();
    if (pModal && pModal != pWindow && pModal->isVisible())
        Raise(pModal);
}

bool CQuillkeeperApp::InitInstance()
{
    // A lock that cannot be taken at all (no safe place for it) does not stop the program.
    if (m_lock.Acquire() == CSingleInstanceLock::Result::AlreadyRunning)
    {
        if (!AskRunningInstanceToActivate(m_lock.SocketPath(), qgetenv("XDG_ACTIVATION_TOKEN")))
            QkMessageBox(nullptr, QCoreApplication::translate("SingleInstance", AlreadyRunningText),
                         MsgButtons::Ok);
        return false;
    }
    // Listening starts before the window is built: that may ask a question first.
    CActivationServer activation;
    if (m_lock.IsHeld())
        activation.Listen(m_lock.SocketPath());
    QWidget* pWindow = nullptr;
    QObject::connect(&activation, &CActivationServer::ActivationRequested,
                     [&pWindow](const QByteArray& token) { BringToFront(pWindow, token); });

    CQuillkeeperDlg dlg;
    pWindow = &dlg;
    CTerminationSignals termination;
    QObject::connect(&termination, &CTerminationSignals::Received, &dlg,
                     [&dlg] { RunReported(&dlg, [&dlg] { dlg.OnEndSession(); }); });
    dlg.DoModal();
    pWindow = nullptr;
    m_nExitCode = dlg.LostUnsavedChanges() ? 1 : 0;
    dlg.AbandonDataForExit();
    return false;
}

bool CQuillkeeperApplication::notify(QObject* pReceiver, QEvent* pEvent)
{
    // The report is a message box, whose own loop delivers events again: a second failure
    // meanwhile is only logged, not stacked on top of the first.
    static bool bReporting = false;
    try
    {
        return QApplication::notify(pReceiver, pEvent);
    }
    catch (...)
    {
        if (bReporting)
        {
            qWarning("An event handler failed while another failure was being reported.");
            return false;
        }
        bReporting = true;
        ReportCommandFailure(QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                               : QApplication::activeWindow());
        bReporting = false;
        return false;
    }
}

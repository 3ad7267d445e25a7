#include "QuillkeeperApp.h"

#include "CommandGuard.h"
#include "MessageBox.h"
#include "QuillkeeperDlg.h"

#include "app/TerminationSignals.h"

#include <QCoreApplication>

bool CQuillkeeperApp::InitInstance()
{
    // A lock that cannot be taken at all (no safe place for it) does not stop the program.
    if (m_lock.Acquire() == CSingleInstanceLock::Result::AlreadyRunning)
    {
        QkMessageBox(nullptr, QCoreApplication::translate("SingleInstance", AlreadyRunningText),
                     MsgButtons::Ok);
        return false;
    }
    CQuillkeeperDlg dlg;
    CTerminationSignals termination;
    QObject::connect(&termination, &CTerminationSignals::Received, &dlg,
                     [&dlg] { RunReported(&dlg, [&dlg] { dlg.OnEndSession(); }); });
    dlg.DoModal();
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

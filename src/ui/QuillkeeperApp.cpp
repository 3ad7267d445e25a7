#include "QuillkeeperApp.h"

#include "MessageBox.h"
#include "QuillkeeperDlg.h"

#include "TerminationSignals.h"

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
    QObject::connect(&termination, &CTerminationSignals::Received, &dlg, [&dlg] { dlg.OnEndSession(); });
    dlg.DoModal();
    dlg.AbandonDataForExit();
    return false;
}

/*
 * Exchanges the data location, start-up and reminder settings between members and controls.
 * Browsing works on a copy of the path, asks the modal host for a folder, and redraws the controls
 * only after IDOK.
 */
#include "OtherOptionsDlg.h"

#include "ModalHost.h"

#include "res/Resource.h"

#include <QDir>
#include <QFileInfo>

int CFolderSelectDlg::Browse()
{
    FileDialogRequest request;
    request.pParent = m_pOwner;
    request.strTitle = m_strTitle;
    // The picker opens at the folder given in m_strPath when there is one, else at home.
    request.strDirectory =
        !m_strPath.isEmpty() && QFileInfo(m_strPath).isDir() ? m_strPath : QDir::homePath();
    // Cancelling overwrites the starting path too, so a caller that needs it must keep its own
    // copy.
    m_strPath = ModalHost().PickFolder(request);
    if (m_strPath.isEmpty())
    {
        m_strDisplayName.clear();
        return IDCANCEL;
    }
    // "/home/a/Data" gives "Data"; a root such as "/" gives an empty name.
    m_strDisplayName = QFileInfo(m_strPath).fileName();
    return IDOK;
}

COtherOptionsDlg::COtherOptionsDlg(QWidget* pParent) : CDialog(IDD_OTHER_OPTIONS, pParent)
{
    MapCommand(IDC_BROWSE, [this] { OnBrowse(); });
}

void COtherOptionsDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Radio(dx, IDC_LOCATION_PROGRAM, m_nDataLocation);
    DDX_Text(dx, IDC_DATA_PATH, m_strDataPath);
    DDX_Check(dx, IDC_STARTUP, m_bStartup);
    DDX_Check(dx, IDC_REMINDER, m_bReminder);
    DDX_Time(dx, IDC_REMINDER_TIME, m_timeReminder);
}

void COtherOptionsDlg::OnBrowse()
{
    // Reads the controls first; otherwise the later UpdateData(false) would put old member values
    // over edits not yet saved.
    UpdateData(true);
    CFolderSelectDlg picker(this, tr("Please select the folder to save your data."));
    picker.m_strPath = m_strDataPath;
    if (picker.Browse() == IDOK)
    {
        m_strDataPath = picker.m_strPath;
        UpdateData(false);
    }
}

/*
 * Binds the controls of the two security dialogs to their members: each exchange carries question
 * and answer (and the on/off box) between screen and members, in the direction the exchange object
 * sets.
 */
#include "SecurityDlg.h"

#include "res/Resource.h"

CSecurityDlg::CSecurityDlg(QWidget* pParent) : CDialog(IDD_SECURITY, pParent) {}

void CSecurityDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, IDC_QUESTION, m_strQuestion);
    DDX_Text(dx, IDC_ANSWER, m_strAnswer);
}

CSecurityOptionDlg::CSecurityOptionDlg(QWidget* pParent) : CDialog(IDD_SECURITY_OPTION, pParent) {}

void CSecurityOptionDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Check(dx, IDC_ENABLE_SECURITY, m_bEnable);
    DDX_Text(dx, IDC_SECURITY_QUESTION, m_strQuestion);
    DDX_Text(dx, IDC_ANSWER, m_strAnswer);
}

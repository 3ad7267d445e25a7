/*
 * Passes one keyword between its text box and m_strKeyword.
 */
#include "FindDlg.h"

#include "res/Resource.h"

CFindDlg::CFindDlg(QWidget* pParent) : CDialog(IDD_FIND, pParent) {}

void CFindDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, IDC_KEYWORD, m_strKeyword);
}

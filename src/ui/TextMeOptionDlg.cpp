#include "TextMeOptionDlg.h"

#include "res/Resource.h"

#include <QComboBox>

CTextMeOptionDlg::CTextMeOptionDlg(QWidget* pParent) : CDialog(IDD_TEXT_ME_OPTION, pParent) {}

void CTextMeOptionDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Radio(dx, IDC_MODE_TEXT_ME, m_nMode);
    DDX_Text(dx, IDC_PHONE, m_strPhone);
    DDX_Control(dx, IDC_CARRIER, m_cbCarrier);
    DDX_Text(dx, IDC_EMAIL, m_strEmailAddress);
    // A gateway without a number would make a recipient of the suffix alone.
    if (dx.m_bSaveAndValidate)
        m_strSuffix = m_strPhone.isEmpty() ? QString() : m_cbCarrier->currentText();
}

bool CTextMeOptionDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    m_cbCarrier->clear();
    m_cbCarrier->addItem(QString());
    for (const char* pszSuffix : CarrierGatewaySuffixes)
        m_cbCarrier->addItem(QString::fromLatin1(pszSuffix));

    int nEntry = 0;
    if (!m_strSuffix.isEmpty())
    {
        // A whole-text match that ignores case; a suffix of an older file that is none of
        // ours is offered as it is, so that OK keeps it.
        nEntry = m_cbCarrier->findText(m_strSuffix, Qt::MatchFixedString);
        if (nEntry < 0)
        {
            m_cbCarrier->addItem(m_strSuffix);
            nEntry = m_cbCarrier->count() - 1;
        }
    }
    m_cbCarrier->setCurrentIndex(nEntry);
    return true;
}

#pragma once

#include "Dialog.h"

#include <QString>

class QComboBox;

// The carriers' e-mail-to-SMS gateways offered in the operator box, in the order shown.
inline constexpr const char* CarrierGatewaySuffixes[] = {
    "@tmomail.net",           "@msg.fi.google.com",       "@vtext.com",
    "@email.uscc.net",        "@sms.cricketwireless.net", "@mymetropcs.com",
    "@sms.myboostmobile.com", "@pcs.rogers.com",          "@txt.bell.ca",
};

// Where Text Me sends to: a cell phone number and its carrier's gateway, or an e-mail address.
// The caller fills the members before the dialog runs and takes them back after OK. Nothing
// typed is checked, and every control stays enabled whichever mode is chosen.
class CTextMeOptionDlg : public CDialog
{
    Q_OBJECT

public:
    explicit CTextMeOptionDlg(QWidget* pParent = nullptr);

    qint32 m_nMode = 0; // 0 "Text Me" (cell phone), 1 "Email Me"
    QString m_strPhone;
    QComboBox* m_cbCarrier = nullptr;
    QString m_strEmailAddress;
    // The gateway suffix; always empty after OK when the phone number is.
    QString m_strSuffix;

protected:
    void DoDataExchange(CDataExchange& dx) override;
    // Fills the operator box: an empty entry, the gateways, and a stored suffix that is none
    // of them as an extra last entry; then selects the stored suffix.
    bool OnInitDialog() override;
};

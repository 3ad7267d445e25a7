#pragma once

#include "Dialog.h"

#include "app/AppSettings.h"

#include <QString>

class QComboBox;
class CTextMeSend;

// A carrier's e-mail-to-SMS gateway: the suffix that follows the phone number, and the name the
// operator box shows it with ("Verizon (@vtext.com)"). The suffix is what is stored.
struct CarrierGateway
{
    const char* pszSuffix;
    const char* pszName;
};

// The gateways offered in the operator box, in the order shown.
inline constexpr CarrierGateway CarrierGatewaySuffixes[] = {
    {"@tmomail.net", "T-Mobile"},
    {"@msg.fi.google.com", "Google Fi"},
    {"@vtext.com", "Verizon"},
    {"@email.uscc.net", "UScellular"},
    {"@sms.cricketwireless.net", "Cricket Wireless"},
    {"@mymetropcs.com", "Metro by T-Mobile"},
    {"@sms.myboostmobile.com", "Boost Mobile"},
    {"@pcs.rogers.com", "Rogers"},
    {"@txt.bell.ca", "Bell"},
};

// Where Text Me sends to (a cell phone number and its carrier's gateway, or an e-mail address)
// and which way (the relay, or the user's own mail server and account). The caller fills the
// members before the dialog runs and takes them back after OK. The recipient's boxes stay
// enabled whichever mode is chosen and are not checked; the relay's and the mail server's
// boxes are enabled with their choice. A password typed is kept in the desktop's keyring when
// OK is pressed (the dialog stays open, and says why, when the keyring fails); the members
// never hold a kept one. "Send test message" sends a short message as the dialog stands, to
// its recipient, the way it says.
class CTextMeOptionDlg : public CDialog
{
    Q_OBJECT

public:
    explicit CTextMeOptionDlg(QWidget* pParent = nullptr);
    ~CTextMeOptionDlg() override;

    qint32 m_nMode = 0; // 0 "Text Me" (cell phone), 1 "Email Me"
    QString m_strPhone;
    QComboBox* m_cbCarrier = nullptr;
    QString m_strEmailAddress;
    // The gateway suffix; always empty after OK when the phone number is.
    QString m_strSuffix;

    qint32 m_nSendThrough = 0; // 0 the relay, 1 the user's own mail server
    QString m_strRelayHost;
    QString m_strSmtpHost;
    qint32 m_nSmtpPort = 0;     // 0: the security's usual port
    qint32 m_nSmtpSecurity = 0; // 0 TLS from the start, 1 STARTTLS, 2 none
    QString m_strSmtpUser;
    // What is typed in the password box; empty keeps the password kept in the keyring.
    QString m_strSmtpPassword;

    bool IsSendingTest() const { return m_pTestSend != nullptr; }

protected:
    void DoDataExchange(CDataExchange& dx) override;
    // Fills the operator box: an empty entry, the gateways, and a stored suffix that is none
    // of them as an extra last entry; then selects the stored suffix.
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    // The relay's box with "Relay", the mail server's with "My mail server".
    void UpdateSendThroughControls();
    // A change of security takes the port along while it is the usual one of the last.
    void OnSecurityChanged(int nSecurity);
    void OnSendTestMessage();
    void CancelTestSend();

    AppSettings m_settings; // the pins of trusted mail servers
    CTextMeSend* m_pTestSend = nullptr;
    int m_nLastSecurity = 0;
    bool m_bStoringPassword = false;
};

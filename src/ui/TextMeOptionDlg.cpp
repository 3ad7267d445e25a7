/*
 * Lets the user set the recipient and the route of a Text Me message, try them out, and keep a
 * typed mail password. OnInitDialog fills the lists around the base initialisation, and
 * DoDataExchange moves the values between the boxes and the members. OnSendTestMessage builds a
 * delivery from the members and hands it to a CTextMeSend, held in m_pTestSend while it runs.
 * OnOK, OnCancel and the destructor end a running test first. With a new password for the mail
 * server, OnOK ends the dialog only once the keyring has taken it, and m_bStoringPassword bars
 * another OK or test meanwhile.
 */
#include "TextMeOptionDlg.h"

#include "MessageBox.h"
#include "TextMeSend.h"

#include "res/Resource.h"

#include "app/AppInfo.h"
#include "app/MailPassword.h"
#include "textme/MailServer.h"
#include "textme/TextMeMessage.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include <utility>

CTextMeOptionDlg::CTextMeOptionDlg(QWidget* pParent) : CDialog(IDD_TEXT_ME_OPTION, pParent) {}

CTextMeOptionDlg::~CTextMeOptionDlg()
{
    // The send is a child of this dialog and calls back into it. Ending it here waits for its
    // worker while the dialog's own members still exist, rather than later from the QWidget
    // destructor.
    CancelTestSend();
}

void CTextMeOptionDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Radio(dx, IDC_MODE_TEXT_ME, m_nMode);
    DDX_Text(dx, IDC_PHONE, m_strPhone);
    // Sets m_cbCarrier, so it must come before the suffix is read through that pointer. Nothing is
    // selected here on loading, as OnInitDialog adds the entries only later.
    DDX_Control(dx, IDC_CARRIER, m_cbCarrier);
    DDX_Text(dx, IDC_EMAIL, m_strEmailAddress);
    // A gateway without a number would make a recipient of the suffix alone. The entries show
    // the carrier's name; each holds its suffix.
    if (dx.m_bSaveAndValidate)
        m_strSuffix = m_strPhone.isEmpty() ? QString() : m_cbCarrier->currentData().toString();

    DDX_Radio(dx, IDC_SEND_RELAY, m_nSendThrough);
    DDX_Text(dx, IDC_RELAY_HOST, m_strRelayHost);
    DDX_Text(dx, IDC_SMTP_HOST, m_strSmtpHost);
    // The port box shows the security's usual port rather than nothing.
    QString strPort = QString::number(
        m_nSmtpPort > 0 ? m_nSmtpPort : DefaultMailPort(MailSecurityOf(m_nSmtpSecurity)));
    DDX_Text(dx, IDC_SMTP_PORT, strPort);
    // Empty or non-numeric text gives 0, which stands for the security's usual port.
    if (dx.m_bSaveAndValidate)
        m_nSmtpPort = strPort.toInt();
    DDX_CBIndex(dx, IDC_SMTP_SECURITY, m_nSmtpSecurity);
    DDX_Text(dx, IDC_SMTP_USER, m_strSmtpUser);
    DDX_Text(dx, IDC_SMTP_PASSWORD, m_strSmtpPassword);
}

bool CTextMeOptionDlg::OnInitDialog()
{
    // The security entries come first: the base initialisation selects one of them.
    auto* pSecurity = Item<QComboBox>(IDC_SMTP_SECURITY);
    pSecurity->clear();
    pSecurity->addItems({tr("TLS from the start"), tr("STARTTLS"), tr("None (this machine only)")});
    m_nSmtpSecurity = std::clamp(m_nSmtpSecurity, 0, 2);
    m_nLastSecurity = m_nSmtpSecurity;

    // This runs DoDataExchange, which sets m_cbCarrier; the operator box can be filled only after
    // it.
    CDialog::OnInitDialog();

    m_cbCarrier->clear();
    m_cbCarrier->addItem(QString(), QString());
    for (const CarrierGateway& gateway : CarrierGatewaySuffixes)
    {
        const QString strSuffix = QString::fromLatin1(gateway.pszSuffix);
        m_cbCarrier->addItem(
            QStringLiteral("%1 (%2)").arg(QString::fromUtf8(gateway.pszName), strSuffix),
            strSuffix);
    }

    int nEntry = 0;
    if (!m_strSuffix.isEmpty())
    {
        // A whole-suffix match that ignores case; a suffix of an older file that is none of
        // ours is offered as it is, so that OK keeps it.
        nEntry = m_cbCarrier->findData(m_strSuffix, Qt::UserRole, Qt::MatchFixedString);
        // findData gives -1 for an unknown suffix. A stored "@VTEXT.COM" finds entry 3, behind the
        // empty entry and two gateways; an unknown suffix is added behind the ten entries and gets
        // index 10.
        if (nEntry < 0)
        {
            m_cbCarrier->addItem(m_strSuffix, m_strSuffix);
            nEntry = m_cbCarrier->count() - 1;
        }
    }
    m_cbCarrier->setCurrentIndex(nEntry);

    // The password box never shows a kept password: it only takes a new one.
    Item<QLineEdit>(IDC_SMTP_PASSWORD)->setPlaceholderText(tr("kept in the desktop's keyring"));
    for (const int nId : {IDC_SEND_RELAY, IDC_SEND_MAIL_SERVER})
        connect(Item<QAbstractButton>(nId), &QAbstractButton::toggled, this,
                [this] { UpdateSendThroughControls(); });
    // Connected only after the stored values are in place, so that selecting the stored security
    // does not touch the port.
    connect(pSecurity, &QComboBox::currentIndexChanged, this,
            [this](int nIndex) { OnSecurityChanged(nIndex); });
    MapCommand(IDC_SEND_TEST, [this] { OnSendTestMessage(); });
    // The signals report later changes only; this call sets the boxes for the choice just loaded.
    UpdateSendThroughControls();
    return true;
}

void CTextMeOptionDlg::UpdateSendThroughControls()
{
    const bool bMailServer = Item<QAbstractButton>(IDC_SEND_MAIL_SERVER)->isChecked();
    for (const int nId : {IDC_RELAY_HOST_LABEL, IDC_RELAY_HOST})
        GetDlgItem(nId)->setEnabled(!bMailServer);
    for (const int nId : {IDC_SMTP_HOST_LABEL, IDC_SMTP_HOST, IDC_SMTP_PORT_LABEL, IDC_SMTP_PORT,
                          IDC_SMTP_SECURITY_LABEL, IDC_SMTP_SECURITY, IDC_SMTP_USER_LABEL,
                          IDC_SMTP_USER, IDC_SMTP_PASSWORD_LABEL, IDC_SMTP_PASSWORD})
        GetDlgItem(nId)->setEnabled(bMailServer);
}

void CTextMeOptionDlg::OnSecurityChanged(int nSecurity)
{
    auto* pPort = Item<QLineEdit>(IDC_SMTP_PORT);
    const QString strLastDefault =
        QString::number(DefaultMailPort(MailSecurityOf(m_nLastSecurity)));
    // An empty port, or the usual one of the last security, follows the new security. Another
    // number counts as the user's own choice and stays.
    if (pPort->text().isEmpty() || pPort->text() == strLastDefault)
        pPort->setText(QString::number(DefaultMailPort(MailSecurityOf(nSecurity))));
    // Updated even when the port stays, and only after the comparison, which needs the previous
    // security.
    m_nLastSecurity = nSecurity;
}

void CTextMeOptionDlg::OnSendTestMessage()
{
    if (m_pTestSend || m_bStoringPassword)
        return;
    UpdateData(true);
    const QString strRecipient =
        GetTextMeRecipient(m_nMode, m_strPhone, m_strSuffix, m_strEmailAddress);
    if (!IsUsableRecipient(strRecipient))
    {
        QkMessageBox(this, QCoreApplication::translate("CQuillkeeperDlg", "Fail..."),
                     MsgButtons::Ok, MsgIcon::None,
                     tr("There is nobody to send to: give a cell phone number or an e-mail "
                        "address."));
        return;
    }
    TextMeDelivery delivery;
    delivery.strRecipient = strRecipient;
    delivery.message = tr("This is a test message from %1.").arg(ApplicationName()).toUtf8();
    delivery.bMailServer = m_nSendThrough == 1;
    delivery.strRelayHost = m_strRelayHost.trimmed();
    delivery.server =
        MakeMailServer(m_strSmtpHost, m_nSmtpPort, m_nSmtpSecurity, m_strSmtpUser, m_settings);
    // Left unset when nothing was typed, so that CTextMeSend reads the kept password from the
    // keyring. An empty string set here would count as a password and skip that read.
    if (!m_strSmtpPassword.isEmpty())
        delivery.password = m_strSmtpPassword;

    GetDlgItem(IDC_SEND_TEST)->setEnabled(false);
    m_pTestSend = new CTextMeSend(
        *this, std::move(delivery), [this] { CancelTestSend(); },
        [this](const SendOutcome& outcome)
        {
            // Ended empties m_pTestSend before the report box opens; otherwise the guard at the
            // top of OnSendTestMessage would stop the repeat. The repeat reads the boxes and the
            // stored pins anew, so a key just trusted goes with it. HasEnded covers a dialog that
            // ended while the report was open.
            const TextMeDelivery sent = CTextMeSend::Ended(m_pTestSend);
            GetDlgItem(IDC_SEND_TEST)->setEnabled(true);
            // Trusting the server's certificate sends the test again.
            if (ReportTextMeOutcome(this, sent, outcome, m_settings) && !HasEnded())
                OnSendTestMessage();
        });
}

void CTextMeOptionDlg::CancelTestSend()
{
    if (!CTextMeSend::Cancelled(m_pTestSend))
        return;
    if (QWidget* pButton = GetDlgItem(IDC_SEND_TEST))
        pButton->setEnabled(true);
}

void CTextMeOptionDlg::OnOK()
{
    if (m_bStoringPassword)
        return;
    CancelTestSend();
    if (!UpdateData(true))
        return;
    // Takes the typed password out of the member, so that the caller does not find it there after
    // OK. The box keeps its text, so another OK can try again after a keyring failure.
    const QString strPassword = std::exchange(m_strSmtpPassword, QString());
    // A password typed while the relay is chosen is dropped, not stored.
    if (m_nSendThrough != 1 || strPassword.isEmpty())
    {
        EndDialog(IDOK);
        return;
    }
    // The dialog waits for the keyring, which may ask the user to unlock it first.
    m_bStoringPassword = true;
    Body()->setEnabled(false);
    WriteMailPassword(m_strSmtpHost, m_strSmtpUser, strPassword, this,
                      [this](const KeyringAnswer& answer)
                      {
                          // Released before the answer is looked at: after a failure the dialog
                          // stays open and must take OK again.
                          m_bStoringPassword = false;
                          Body()->setEnabled(true);
                          if (answer.bOk)
                          {
                              EndDialog(IDOK);
                              return;
                          }
                          QkMessageBox(this,
                                       tr("The password could not be kept in the desktop's "
                                          "keyring."),
                                       MsgButtons::Ok, MsgIcon::None, answer.strError);
                      });
}

void CTextMeOptionDlg::OnCancel()
{
    CancelTestSend();
    CDialog::OnCancel();
}

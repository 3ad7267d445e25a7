// Text Me: sending the first selected item to the phone or address of the store's settings,
// through the relay or the user's own mail server, and the dialog of those settings.
#include "QuillkeeperDlg.h"

#include "MessageBox.h"
#include "TextMeOptionDlg.h"
#include "TextMeSend.h"

#include "res/Resource.h"

#include "store/ItemStore.h"
#include "textme/TextMeMessage.h"

#include <utility>

void CQuillkeeperDlg::OnTextMe()
{
    // The window stays usable during a send; no second send may start then.
    if (m_pSend)
        return;
    const int r = GetFirstSelectedRow();
    if (r < 0)
        return;

    QString strRecipient = GetTextMeRecipient(*m_pStore);
    if (!IsUsableRecipient(strRecipient) &&
        (!EditTextMeOptions(strRecipient) || !IsUsableRecipient(strRecipient)))
        return;

    // Only the first selected item is sent, however many rows are selected.
    const ItemRecord item = m_pStore->GetItem(m_pListModel->GetRow(r).nItem);
    const QString strQuestion =
        tr("You are about to send your memo to:\n\n\"%1\"\n\nContinue?").arg(strRecipient);
    if (QkMessageBox(this, strQuestion, MsgButtons::OkCancel, MsgIcon::Question) != IDOK)
        return;

    TextMeDelivery delivery;
    delivery.strRecipient = strRecipient;
    delivery.message = ComposeTextMeMessage(item);
    delivery.bMailServer = m_settings.GetSendThrough() == 1;
    delivery.strRelayHost = m_settings.GetRelayHost();
    delivery.server =
        MakeMailServer(m_settings.GetSmtpHost(), m_settings.GetSmtpPort(),
                       m_settings.GetSmtpSecurity(), m_settings.GetSmtpUser(), m_settings);
    StartTextMe(std::move(delivery));
}

void CQuillkeeperDlg::StartTextMe(TextMeDelivery delivery)
{
    m_pSend = new CTextMeSend(
        *this, std::move(delivery), [this] { CancelTextMe(); },
        [this](const SendOutcome& outcome) { OnTextMeSent(outcome); });
    UpdateSelectionControls();
}

void CQuillkeeperDlg::CancelTextMe()
{
    if (CTextMeSend::Cancelled(m_pSend))
        UpdateSelectionControls();
}

void CQuillkeeperDlg::OnTextMeSent(const SendOutcome& outcome)
{
    TextMeDelivery delivery = CTextMeSend::Ended(m_pSend);
    UpdateSelectionControls();
    if (HasEnded())
        return; // the window went meanwhile: nobody is left to read it
    // Once the user trusted the mail server's certificate, the same message goes again.
    if (ReportTextMeOutcome(this, delivery, outcome, m_settings) && !m_pSend && !HasEnded())
    {
        delivery.server.pinnedKey =
            m_settings.GetSmtpPinnedKey(delivery.server.strHost, delivery.server.nPort).toLatin1();
        StartTextMe(std::move(delivery));
    }
}

void CQuillkeeperDlg::OnTextMeOption()
{
    QString strRecipient;
    EditTextMeOptions(strRecipient);
}

bool CQuillkeeperDlg::EditTextMeOptions(QString& strRecipient)
{
    CTextMeOptionDlg dlg(this);
    dlg.m_nMode = m_pStore->m_nTextMeMode;
    dlg.m_strPhone = m_pStore->m_strPhoneNumber;
    dlg.m_strSuffix = m_pStore->m_strCarrierSuffix;
    dlg.m_strEmailAddress = m_pStore->m_strEmail;
    // How it is sent is the user's setting, not the data file's.
    const QString strRelayHost = m_settings.GetRelayHost();
    dlg.m_nSendThrough = m_settings.GetSendThrough() == 1 ? 1 : 0;
    dlg.m_strRelayHost = strRelayHost;
    dlg.m_strSmtpHost = m_settings.GetSmtpHost();
    dlg.m_nSmtpPort = m_settings.GetSmtpPort();
    dlg.m_nSmtpSecurity = m_settings.GetSmtpSecurity();
    dlg.m_strSmtpUser = m_settings.GetSmtpUser();
    if (dlg.DoModal() != IDOK)
        return false;

    m_pStore->m_nTextMeMode = dlg.m_nMode;
    m_pStore->m_strEmail = dlg.m_strEmailAddress;
    m_pStore->m_strPhoneNumber = dlg.m_strPhone;
    m_pStore->m_strCarrierSuffix = dlg.m_strSuffix;
    m_settings.WriteSendThrough(dlg.m_nSendThrough);
    // The built-in host stays the built-in one until the user gives another.
    if (dlg.m_strRelayHost.trimmed() != strRelayHost)
        m_settings.WriteRelayHost(dlg.m_strRelayHost.trimmed());
    m_settings.WriteSmtpHost(dlg.m_strSmtpHost.trimmed());
    m_settings.WriteSmtpPort(dlg.m_nSmtpPort);
    m_settings.WriteSmtpSecurity(dlg.m_nSmtpSecurity);
    m_settings.WriteSmtpUser(dlg.m_strSmtpUser);
    strRecipient = GetTextMeRecipient(*m_pStore);
    // A confirmed dialog counts as a change, whether or not a value changed.
    MarkModified();
    return true;
}

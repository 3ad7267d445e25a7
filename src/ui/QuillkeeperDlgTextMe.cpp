// Text Me: sending the first selected item to the phone or address of the store's settings,
// and the dialog of those settings.
#include "QuillkeeperDlg.h"

#include "MessageBox.h"
#include "TextMeOptionDlg.h"

#include "Resource.h"

#include "ItemStore.h"
#include "textme/MailRelay.h"
#include "textme/RelayRequest.h"
#include "textme/TextMeMessage.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>

#include <algorithm>
#include <system_error>
#include <thread>

namespace
{

// A recipient with a control character counts as not set: the relay writes it into the mail's
// headers, where a line break would add headers of its own (an old data file can hold one).
bool IsUsableRecipient(const QString& strRecipient)
{
    return !strRecipient.isEmpty() &&
           std::none_of(strRecipient.begin(), strRecipient.end(), [](QChar c) { return c < u' '; });
}

// While a request runs the window ignores close requests: the window manager's close box is
// not user input, so the wait below would let it through.
class CCloseBlocker : public QObject
{
public:
    explicit CCloseBlocker(QObject* pWindow) : m_pWindow(pWindow)
    {
        pWindow->installEventFilter(this);
    }
    ~CCloseBlocker() override { m_pWindow->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        if (pWatched == m_pWindow && pEvent->type() == QEvent::Close)
        {
            pEvent->ignore();
            return true;
        }
        return false;
    }

private:
    QObject* m_pWindow;
};

// Sends the relay request and waits for the answer. The request can take the relay's time-outs,
// so it runs on a thread of its own while this thread waits in a loop that paints the window
// but takes no input; the wait cursor shows meanwhile.
bool SendAndWait(QWidget* pWindow, const QStringList& headers, const QString& strHost,
                 const QByteArray& body)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CCloseBlocker blocker(pWindow);

    CHttpSender& sender = CurrentHttpSender();
    const QString strPath = QString::fromLatin1(RelayPath);
    bool bOk = false;
    QEventLoop loop;
    try
    {
        std::thread worker(
            [&sender, &bOk, &loop, headers, strHost, strPath, body]
            {
                QByteArray response; // what the relay says besides its status is not shown
                bOk = sender.PostToMailRelay(headers, strHost, strPath, body, response);
                QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
            });
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        worker.join();
    }
    catch (const std::system_error&)
    {
        // No thread to be had: send on this one, and the window waits unpainted.
        QByteArray response;
        bOk = sender.PostToMailRelay(headers, strHost, strPath, body, response);
    }

    QApplication::restoreOverrideCursor();
    return bOk;
}

} // namespace

void CQuillkeeperDlg::OnTextMe()
{
    // The wait for the relay keeps the window's events going; no second send may start then.
    if (m_bSending)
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
        QStringLiteral("You are about to send your memo to:\n\n\"%1\"\n\nContinue?")
            .arg(strRecipient);
    if (QkMessageBox(this, strQuestion, MsgButtons::OkCancel, MsgIcon::Question) != IDOK)
        return;

    const QByteArray body = BuildRelayFormBody(strRecipient, ComposeTextMeMessage(item));
    m_bSending = true;
    const bool bOk = SendAndWait(this, BuildRelayHeaders(body), m_settings.GetRelayHost(), body);
    m_bSending = false;
    if (bOk)
        QkMessageBox(this, QStringLiteral("Done!"), MsgButtons::Ok, MsgIcon::Information);
    else
        QkMessageBox(this, QStringLiteral("Fail..."), MsgButtons::Ok);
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
    if (dlg.DoModal() != IDOK)
        return false;

    m_pStore->m_nTextMeMode = dlg.m_nMode;
    m_pStore->m_strEmail = dlg.m_strEmailAddress;
    m_pStore->m_strPhoneNumber = dlg.m_strPhone;
    m_pStore->m_strCarrierSuffix = dlg.m_strSuffix;
    strRecipient = GetTextMeRecipient(*m_pStore);
    // A confirmed dialog counts as a change, whether or not a value changed.
    MarkModified();
    return true;
}

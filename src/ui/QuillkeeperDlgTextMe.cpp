// Text Me: sending the first selected item to the phone or address of the store's settings,
// and the dialog of those settings.
#include "QuillkeeperDlg.h"

#include "MessageBox.h"
#include "TextMeOptionDlg.h"

#include "res/Resource.h"

#include "store/ItemStore.h"
#include "textme/MailRelay.h"
#include "textme/RelayRequest.h"
#include "textme/TextMeMessage.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFutureWatcher>
#include <QPointer>
#include <QProgressDialog>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <utility>

namespace
{

// A recipient with a control character counts as not set: the relay writes it into the mail's
// headers, where a line break would add headers of its own (an old data file can hold one).
bool IsUsableRecipient(const QString& strRecipient)
{
    return !strRecipient.isEmpty() &&
           std::none_of(strRecipient.begin(), strRecipient.end(), [](QChar c) { return c < u' '; });
}

} // namespace

// One send of the relay request: the worker that runs it (the request can take the relay's
// time-outs), the watcher that brings its answer back to the window's thread, and the
// progress box. A child of the window, so that a window destroyed during a send still ends
// the request and waits for its worker.
class CTextMeSend : public QObject
{
public:
    CTextMeSend(CQuillkeeperDlg& window, const QStringList& headers, const QString& strHost,
                const QByteArray& body)
        : QObject(&window), m_window(window)
    {
        m_pool.setMaxThreadCount(1);
        CHttpSender* pSender = &CurrentHttpSender();
        const std::atomic<bool>* pCancel = &m_bCancel;
        m_watcher.setFuture(QtConcurrent::run(
            &m_pool,
            [pSender, pCancel, headers, strHost, body]
            {
                QByteArray response; // what the relay says besides its status is not shown
                return pSender->PostToMailRelay(headers, strHost, QString::fromLatin1(RelayPath),
                                                body, response, *pCancel);
            }));

        // Not modal: the window stays usable while the request is on its way.
        m_pProgress = new QProgressDialog(
            QCoreApplication::translate("CQuillkeeperDlg", "Sending..."),
            QCoreApplication::translate("CQuillkeeperDlg", "Cancel"), 0, 0, &window);
        m_pProgress->setObjectName(QStringLiteral("TextMeProgress"));
        m_pProgress->setWindowTitle(MessageBoxCaption());
        m_pProgress->setWindowModality(Qt::NonModal);
        m_pProgress->setAutoReset(false);
        m_pProgress->setAutoClose(false);
        m_pProgress->setMinimumDuration(0);
        // The Cancel button, Esc and the box's close box all end the send.
        connect(m_pProgress, &QProgressDialog::canceled, &window, &CQuillkeeperDlg::CancelTextMe);
        m_pProgress->show();

        window.installEventFilter(this);
    }

    ~CTextMeSend() override
    {
        Cancel();
        delete m_pProgress;
    }

    QFutureWatcher<bool>& Watcher() { return m_watcher; }
    bool IsCancelled() const { return m_bCancel; }

    // Ends the request (the sender sees the flag within a fraction of a second) and waits
    // for the worker; the answer is then dropped.
    void Cancel()
    {
        m_bCancel = true;
        m_watcher.waitForFinished();
        CloseProgress();
    }

    // The box may be the sender of the signal being handled: it goes once that is done.
    void CloseProgress()
    {
        if (!m_pProgress)
            return;
        m_pProgress->hide();
        m_pProgress->deleteLater();
        m_pProgress = nullptr;
    }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        // A close request (the close box, File > Exit) during a send cancels the send first;
        // the close then takes its usual way: the save question, the window position.
        if (pWatched == &m_window && pEvent->type() == QEvent::Close)
            m_window.CancelTextMe();
        return false;
    }

private:
    CQuillkeeperDlg& m_window;
    std::atomic<bool> m_bCancel{false};
    QThreadPool m_pool; // outlives the watcher, whose future it runs
    QFutureWatcher<bool> m_watcher;
    QPointer<QProgressDialog> m_pProgress;
};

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

    const QByteArray body = BuildRelayFormBody(strRecipient, ComposeTextMeMessage(item));
    CTextMeSend* pSend =
        new CTextMeSend(*this, BuildRelayHeaders(body), m_settings.GetRelayHost(), body);
    m_pSend = pSend;
    connect(&pSend->Watcher(), &QFutureWatcherBase::finished, this,
            [this, pSend]
            {
                if (!pSend->IsCancelled())
                    OnTextMeSent(pSend->Watcher().result());
            });
    UpdateSelectionControls();
}

void CQuillkeeperDlg::CancelTextMe()
{
    CTextMeSend* pSend = std::exchange(m_pSend, nullptr);
    if (!pSend)
        return;
    pSend->Cancel();
    pSend->deleteLater();
    UpdateSelectionControls();
}

void CQuillkeeperDlg::OnTextMeSent(bool bOk)
{
    CTextMeSend* pSend = std::exchange(m_pSend, nullptr);
    pSend->CloseProgress();
    pSend->deleteLater();
    UpdateSelectionControls();
    if (HasEnded())
        return; // the window went meanwhile: nobody is left to read it
    if (bOk)
        QkMessageBox(this, tr("Done!"), MsgButtons::Ok, MsgIcon::Information);
    else
        QkMessageBox(this, tr("Fail..."), MsgButtons::Ok);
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

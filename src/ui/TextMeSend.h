#pragma once

#include "textme/MailServer.h"
#include "textme/SendOutcome.h"

#include <QByteArray>
#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <optional>

class AppSettings;
class QProgressDialog;
class QWidget;

// What one Text Me send sends, and which way.
struct TextMeDelivery
{
    QString strRecipient;
    QByteArray message;       // the item's message, or the option dialog's test text
    bool bMailServer = false; // through the user's own mail server, else through the relay
    QString strRelayHost;
    MailServer server;
    // The log-in's password when the caller has it (typed in the option dialog); otherwise
    // it is read from the keyring, when the server has a user name.
    std::optional<QString> password;
};

// A recipient with a control character counts as not set: the relay writes it into the mail's
// headers, where a line break would add headers of its own (an old data file can hold one).
bool IsUsableRecipient(const QString& strRecipient);

// The security the SmtpSecurity setting (and the option dialog's list) names by its index:
// 0 TLS from the start, 1 STARTTLS, 2 none; anything else is the first.
MailSecurity MailSecurityOf(int nSecurity);

// The user's mail server as the settings, or the option dialog, give it: the port is the
// security's usual one when none is set, and a key the user trusted for that host and port
// goes with it.
MailServer MakeMailServer(const QString& strHost, int nPort, int nSecurity, const QString& strUser,
                          const AppSettings& settings);

// The sender of a mail to the user's own server: the user name when it is a plain address,
// otherwise the recipient, as the relay's mail names the recipient as its sender too.
QString TextMeMailSender(const TextMeDelivery& delivery);

// One send of a Text Me message: the password from the keyring first when one is needed, then
// the request on a worker (it can take the time-outs), while a progress box that is not modal
// says "Sending...". Its Cancel, Esc and close box ask onCancel, as a close of the owner does.
// onDone gets the outcome on the owner's thread, unless the send was cancelled. A child of the
// owner, so that an owner destroyed during a send still ends the request and waits for its
// worker.
class CTextMeSend : public QObject
{
public:
    CTextMeSend(QWidget& owner, TextMeDelivery delivery, std::function<void()> onCancel,
                std::function<void(const SendOutcome&)> onDone);
    ~CTextMeSend() override;
    CTextMeSend(const CTextMeSend&) = delete;
    CTextMeSend& operator=(const CTextMeSend&) = delete;

    const TextMeDelivery& Delivery() const { return m_delivery; }
    bool IsCancelled() const { return m_bCancel; }

    // Ends the send (the sender sees the flag within a fraction of a second) and waits for the
    // worker; the outcome is then dropped and the box goes.
    void Cancel();
    // The box may be the sender of the signal being handled: it goes once that is done.
    void CloseProgress();

    // The owner's handling of its send, held in rpSend (then null). Ended: the box goes, the
    // send goes once the event being handled is done, and what it sent is returned (to send
    // again). Cancelled: the same after Cancel(); false when there was none.
    static TextMeDelivery Ended(CTextMeSend*& rpSend);
    static bool Cancelled(CTextMeSend*& rpSend);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void StartWorker();
    void Finish(const SendOutcome& outcome);

    QWidget& m_owner;
    TextMeDelivery m_delivery;
    std::function<void()> m_onCancel;
    std::function<void(const SendOutcome&)> m_onDone;
    std::atomic<bool> m_bCancel{false};
    bool m_bDone = false;
    QThreadPool m_pool; // outlives the watcher, whose future it runs
    QFutureWatcher<SendOutcome> m_watcher;
    QPointer<QProgressDialog> m_pProgress;
};

// Why a send failed, in words for the user: what could not be reached, refused or read.
QString DescribeSendFailure(const TextMeDelivery& delivery, const SendOutcome& outcome);

// Tells how the send went: "Done!", or "Fail..." with the reason below it. For a mail server
// whose certificate is not trusted, the box shows the certificate's SHA-256 fingerprint and
// offers to trust it. True when the user did: the pin of its key is then in the settings for
// that host and port alone, and the caller may send again.
bool ReportTextMeOutcome(QWidget* pParent, const TextMeDelivery& delivery,
                         const SendOutcome& outcome, AppSettings& settings);

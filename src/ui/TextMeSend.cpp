/*
 * Carries out one Text Me send while the owner's window stays usable, and puts its result into
 * words. The constructor shows the progress box, fetches the password when one is needed and then
 * calls StartWorker, which runs the request on a pool thread. The result comes back through
 * m_watcher to Finish, which calls onDone at most once. Cancel sets m_bCancel, which the worker
 * and the callbacks read, and waits for the worker. The owner lets go of the send through Ended or
 * Cancelled and can pass the delivery and the outcome to ReportTextMeOutcome.
 */
#include "TextMeSend.h"

#include "MessageBox.h"

#include "res/Resource.h"

#include "app/AppSettings.h"
#include "app/MailPassword.h"
#include "store/Timestamp.h"
#include "textme/MailMessage.h"
#include "textme/MailRelay.h"
#include "textme/RelayRequest.h"

#include <QCoreApplication>
#include <QEvent>
#include <QProgressDialog>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>

namespace
{

// The server as the user knows it: "host:port".
QString ServerName(const TextMeDelivery& delivery)
{
    if (!delivery.bMailServer)
        return delivery.strRelayHost;
    const MailServer& s = delivery.server;
    // Port 0 is shown as the security's usual port, the one a connection would use. A host " mail
    // " with port 2525 gives "mail:2525".
    return s.strHost.trimmed() + QLatin1Char(':') +
           QString::number(s.nPort == 0 ? DefaultMailPort(s.security) : s.nPort);
}

} // namespace

bool IsUsableRecipient(const QString& strRecipient)
{
    // Only emptiness and code units below U+0020 are checked, not the form of an address. A line
    // feed (U+000A) makes the recipient unusable; a space (U+0020) does not.
    return !strRecipient.isEmpty() &&
           std::none_of(strRecipient.begin(), strRecipient.end(), [](QChar c) { return c < u' '; });
}

MailSecurity MailSecurityOf(int nSecurity)
{
    // An index out of range must not switch encryption off: 7 or -1 gives Tls, and only an exact 2
    // gives None.
    return nSecurity == 1   ? MailSecurity::StartTls
           : nSecurity == 2 ? MailSecurity::None
                            : MailSecurity::Tls;
}

MailServer MakeMailServer(const QString& strHost, int nPort, int nSecurity, const QString& strUser,
                          const AppSettings& settings)
{
    MailServer server;
    server.strHost = strHost.trimmed();
    server.security = MailSecurityOf(nSecurity);
    server.nPort = nPort == 0 ? DefaultMailPort(server.security) : nPort;
    server.strUser = strUser;
    // Looked up after the host is trimmed and port 0 is replaced, since ReportTextMeOutcome stores
    // a pin under those same final values. With the raw input, a trusted key would not be found
    // again.
    server.pinnedKey = settings.GetSmtpPinnedKey(server.strHost, server.nPort).toLatin1();
    return server;
}

QString TextMeMailSender(const TextMeDelivery& delivery)
{
    // StartWorker and DescribeSendFailure both take the sender from here, so a refusal names the
    // address that was really used. A user name such as "alex", which is no address, gives the
    // recipient.
    return IsPlainMailAddress(delivery.server.strUser) ? delivery.server.strUser
                                                       : delivery.strRecipient;
}

CTextMeSend::CTextMeSend(QWidget& owner, TextMeDelivery delivery, std::function<void()> onCancel,
                         std::function<void(const SendOutcome&)> onDone)
    : QObject(&owner), m_owner(owner), m_delivery(std::move(delivery)),
      m_onCancel(std::move(onCancel)), m_onDone(std::move(onDone))
{
    m_pool.setMaxThreadCount(1);
    connect(&m_watcher, &QFutureWatcherBase::finished, this,
            [this]
            {
                // The finished signal comes through the event loop and can still arrive after
                // Cancel() has returned; the flag then drops the result.
                if (!m_bCancel)
                    Finish(m_watcher.result());
            });

    // Not modal: the owner stays usable while the message is on its way.
    m_pProgress =
        new QProgressDialog(QCoreApplication::translate("CQuillkeeperDlg", "Sending..."),
                            QCoreApplication::translate("CQuillkeeperDlg", "Cancel"), 0, 0, &owner);
    m_pProgress->setObjectName(QStringLiteral("TextMeProgress"));
    m_pProgress->setWindowTitle(MessageBoxCaption());
    m_pProgress->setWindowModality(Qt::NonModal);
    // The box must stay until CloseProgress takes it away, so it may neither reset nor close
    // itself. Its range of 0 to 0 shows a busy bar, as the progress of a send is not known.
    m_pProgress->setAutoReset(false);
    m_pProgress->setAutoClose(false);
    m_pProgress->setMinimumDuration(0);
    // The Cancel button, Esc and the box's close box all end the send.
    connect(m_pProgress, &QProgressDialog::canceled, this, [this] { m_onCancel(); });
    m_pProgress->show();
    // Lets eventFilter see the owner's close request.
    owner.installEventFilter(this);

    const MailServer& server = m_delivery.server;
    // An unset password means "read it"; one that is set but empty counts as given. Without a user
    // name there is no log-in, so the keyring is not asked.
    if (m_delivery.bMailServer && !server.strUser.isEmpty() && !m_delivery.password)
    {
        // The keyring answers on this thread's loop; a send cancelled meanwhile, or gone,
        // never hears it.
        ReadMailPassword(server.strHost, server.strUser, this,
                         [this](const KeyringAnswer& answer)
                         {
                             if (m_bCancel)
                                 return;
                             if (!answer.bOk)
                             {
                                 SendOutcome outcome;
                                 outcome.failure = SendFailure::PasswordUnavailable;
                                 // An empty detail tells DescribeSendFailure that no password is
                                 // kept; other keyring errors carry their text along.
                                 outcome.strDetail = answer.bNotFound ? QString() : answer.strError;
                                 Finish(outcome);
                                 return;
                             }
                             m_delivery.password = answer.strPassword;
                             StartWorker();
                         });
    }
    else
        StartWorker();
}

CTextMeSend::~CTextMeSend()
{
    // The worker holds a pointer to m_bCancel, so this object must not go before the worker has
    // ended.
    Cancel();
    delete m_pProgress;
}

void CTextMeSend::StartWorker()
{
    // The worker reads the flag through this pointer and gets copies of everything else it needs,
    // so it never touches m_delivery, which belongs to the owner's thread.
    const std::atomic<bool>* pCancel = &m_bCancel;
    if (!m_delivery.bMailServer)
    {
        // The sender is looked up here, on the owner's thread; the worker only uses the pointer.
        CHttpSender* pSender = &CurrentHttpSender();
        const QByteArray body = BuildRelayFormBody(m_delivery.strRecipient, m_delivery.message);
        m_watcher.setFuture(QtConcurrent::run(
            &m_pool,
            [pSender, pCancel, headers = BuildRelayHeaders(body), strHost = m_delivery.strRelayHost,
             body]
            {
                QByteArray response; // what the relay says besides its status is not shown
                return pSender->SendToMailRelay(headers, strHost, QString::fromLatin1(RelayPath),
                                                body, response, *pCancel);
            }));
        return;
    }
    // The mail, with its date from the program's clock, is made here on the owner's thread.
    const QString strFrom = TextMeMailSender(m_delivery);
    const QByteArray mail = BuildTextMeMail(strFrom, m_delivery.strRecipient, m_delivery.message,
                                            CurrentTime(), NewMessageIdToken());
    CMailSender* pSender = &CurrentMailSender();
    m_watcher.setFuture(QtConcurrent::run(&m_pool,
                                          [pSender, pCancel, server = m_delivery.server,
                                           strPassword = m_delivery.password.value_or(QString()),
                                           strFrom, strTo = m_delivery.strRecipient, mail]
                                          {
                                              // An empty mail means that none could be made from
                                              // these addresses. The refusal is returned from the
                                              // worker, not passed to Finish directly: StartWorker
                                              // can run inside the constructor, when the owner
                                              // does not hold the pointer yet that its onDone
                                              // hands to Ended.
                                              if (mail.isEmpty())
                                              {
                                                  SendOutcome refused;
                                                  refused.failure = SendFailure::RefusedSettings;
                                                  return refused;
                                              }
                                              return pSender->SendMail(server, strPassword, strFrom,
                                                                       strTo, mail, *pCancel);
                                          }));
}

void CTextMeSend::Finish(const SendOutcome& outcome)
{
    if (m_bDone)
        return;
    // Set before the call, because onDone may open a message box with its own event loop. A close
    // of the owner during that time must not ask for a cancel of a send that is over.
    m_bDone = true;
    m_onDone(outcome);
}

void CTextMeSend::Cancel()
{
    // The flag comes first: without it the wait would last until the request ended by itself, with
    // the owner's thread blocked. While the password is still being read there is no worker, and
    // the wait returns at once.
    m_bCancel = true;
    m_watcher.waitForFinished();
    CloseProgress();
}

void CTextMeSend::CloseProgress()
{
    if (!m_pProgress)
        return;
    // Hidden rather than closed, since closing a QProgressDialog emits canceled and would ask the
    // owner to cancel again.
    m_pProgress->hide();
    m_pProgress->deleteLater();
    m_pProgress = nullptr;
}

TextMeDelivery CTextMeSend::Ended(CTextMeSend*& rpSend)
{
    // The owner's pointer is emptied first, so that it can start a new send while this one still
    // waits for its deletion. Unlike in Cancelled, rpSend must not be null here.
    CTextMeSend* pSend = std::exchange(rpSend, nullptr);
    // Copied out, as the send does not outlive the current event for long. The copy includes a
    // password read from the keyring.
    TextMeDelivery delivery = pSend->m_delivery;
    pSend->CloseProgress();
    pSend->deleteLater();
    return delivery;
}

bool CTextMeSend::Cancelled(CTextMeSend*& rpSend)
{
    // A null pointer is allowed here, so owners can call this without first asking whether a send
    // is running.
    CTextMeSend* pSend = std::exchange(rpSend, nullptr);
    if (!pSend)
        return false;
    pSend->Cancel();
    pSend->deleteLater();
    return true;
}

bool CTextMeSend::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // A close request of the owner (the close box, File > Exit) during a send cancels the send
    // first; the close then takes its usual way.
    if (pWatched == &m_owner && pEvent->type() == QEvent::Close && !m_bCancel && !m_bDone)
        m_onCancel();
    // The event is never swallowed: after the cancel, the owner still gets its close request.
    return false;
}

QString DescribeSendFailure(const TextMeDelivery& delivery, const SendOutcome& outcome)
{
    const QString strServer = ServerName(delivery);
    const QString strCode = QString::number(outcome.nCode);
    // There is no default branch: failures with a text of their own return inside the switch, and
    // Other leaves it for the general text at the end.
    switch (outcome.failure)
    {
    // There is nothing to explain in these two cases, so the text is empty.
    case SendFailure::None:
    case SendFailure::Cancelled:
        return {};
    case SendFailure::RefusedSettings:
        if (!delivery.bMailServer)
            return QCoreApplication::translate(
                       "CTextMeSend",
                       "The relay host \"%1\" cannot be used: give a host name or address, "
                       "optionally with \":port\".")
                .arg(strServer);
        return QCoreApplication::translate(
            "CTextMeSend",
            "These mail server settings cannot be used: a server on another machine needs "
            "TLS or STARTTLS, and the recipient and the sender must be plain e-mail "
            "addresses.");
    case SendFailure::CannotResolve:
        return QCoreApplication::translate("CTextMeSend", "Cannot resolve the host %1.")
            .arg(strServer);
    case SendFailure::ConnectionRefused:
        return QCoreApplication::translate("CTextMeSend", "%1 refused the connection.")
            .arg(strServer);
    case SendFailure::CouldNotConnect:
        // Both values go into one arg call, which replaces the markers in a single pass. With
        // chained calls, a "%2" inside the server name would be taken for a marker and filled with
        // the detail.
        return QCoreApplication::translate("CTextMeSend", "Could not connect to %1: %2")
            .arg(strServer, outcome.strDetail);
    case SendFailure::TimedOut:
        return QCoreApplication::translate("CTextMeSend", "Timed out: %1 did not answer in time.")
            .arg(strServer);
    case SendFailure::CertificateNotTrusted:
        return QCoreApplication::translate("CTextMeSend", "The certificate of %1 is not trusted.")
            .arg(strServer);
    case SendFailure::TlsNotOffered:
        return QCoreApplication::translate(
                   "CTextMeSend",
                   "%1 does not offer STARTTLS: choose TLS from the start, or another port.")
            .arg(strServer);
    case SendFailure::LoginRefused:
        return QCoreApplication::translate(
                   "CTextMeSend",
                   "%1 refused the login (%2): check the user name and the password.")
            .arg(strServer, strCode);
    case SendFailure::SenderRefused:
        return QCoreApplication::translate("CTextMeSend", "%1 refused the sender %2 (%3).")
            .arg(strServer, TextMeMailSender(delivery), strCode);
    case SendFailure::RecipientRefused:
        return QCoreApplication::translate("CTextMeSend", "%1 refused the recipient %2 (%3).")
            .arg(strServer, delivery.strRecipient, strCode);
    case SendFailure::ServerAnswered:
        if (!delivery.bMailServer)
            return QCoreApplication::translate("CTextMeSend", "The relay answered %1.")
                .arg(strCode);
        return QCoreApplication::translate("CTextMeSend", "The mail server answered %1.")
            .arg(strCode);
    case SendFailure::PasswordUnavailable:
        // Empty when the keyring has no entry for this user and server; the constructor's keyring
        // callback sets it so.
        if (outcome.strDetail.isEmpty())
            return QCoreApplication::translate(
                       "CTextMeSend",
                       "No password is kept for %1 at %2: type it in Options > Text Me Option.")
                .arg(delivery.server.strUser, delivery.server.strHost);
        return QCoreApplication::translate(
                   "CTextMeSend", "The password could not be read from the desktop's keyring: %1")
            .arg(outcome.strDetail);
    case SendFailure::Other:
        break;
    }
    return QCoreApplication::translate("CTextMeSend", "The message could not be sent: %1")
        .arg(outcome.strDetail);
}

bool ReportTextMeOutcome(QWidget* pParent, const TextMeDelivery& delivery,
                         const SendOutcome& outcome, AppSettings& settings)
{
    if (outcome.Succeeded())
    {
        QkMessageBox(pParent, QCoreApplication::translate("CQuillkeeperDlg", "Done!"),
                     MsgButtons::Ok, MsgIcon::Information);
        return false;
    }
    const QString strFail = QCoreApplication::translate("CQuillkeeperDlg", "Fail...");
    QString strReason = DescribeSendFailure(delivery, outcome);
    const QByteArray pin = PublicKeyPin(outcome.peerCertificate);
    // Trust is offered only for a mail server, only for this failure, and only when the
    // certificate yields a pin to store. Otherwise the box merely gives the reason.
    if (!delivery.bMailServer || outcome.failure != SendFailure::CertificateNotTrusted ||
        pin.isEmpty())
    {
        QkMessageBox(pParent, strFail, MsgButtons::Ok, MsgIcon::None, strReason);
        return false;
    }
    strReason += QLatin1String("\n\n") +
                 QCoreApplication::translate(
                     "CTextMeSend",
                     "Its SHA-256 fingerprint is:\n%1\n\nTrust it only when it is the one your "
                     "mail server shows (ask its keeper, or look at the server).")
                     .arg(CertificateFingerprint(outcome.peerCertificate));
    const int nAnswer = QkChoiceBox(
        pParent, strFail,
        {{QCoreApplication::translate("CTextMeSend", "&Trust This Certificate"), IDTRUST,
          MsgChoice::Role::Accept},
         {QCoreApplication::translate("CTextMeSend", "Close"), IDCANCEL, MsgChoice::Role::Reject}},
        1, MsgIcon::Warning, strReason);
    // Whatever ends the box other than the trust button leaves the settings as they are.
    if (nAnswer != IDTRUST)
        return false;
    // The result of the write is the answer, so a pin that could not be stored does not make the
    // caller send again and meet the same failure.
    return settings.WriteSmtpPinnedKey(delivery.server.strHost, delivery.server.nPort,
                                       QString::fromLatin1(pin));
}

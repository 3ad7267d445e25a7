#pragma once

#include "MailRelay.h"
#include "SendOutcome.h"
#include "SenderSeam.h"

#include <QByteArray>
#include <QString>

#include <atomic>

// How the connection to the user's mail server is protected.
enum class MailSecurity
{
    Tls = 0,      // TLS from the start (smtps, port 465 as a rule)
    StartTls = 1, // plain at first, then STARTTLS before anything else is said (port 587)
    None = 2,     // plain SMTP: only to a server on this machine (port 25)
};

// The port a security is used on as a rule.
int DefaultMailPort(MailSecurity security);

// The user's own mail server and account.
struct MailServer
{
    QString strHost; // a host name, an IPv4 address or an IPv6 address (brackets optional)
    int nPort = 0;   // 0: DefaultMailPort(security)
    MailSecurity security = MailSecurity::StartTls;
    QString strUser; // the log-in name; empty: the server takes mail without one
    // The public key the user trusted for this host and port ("sha256//<base64>"), used in
    // place of the certificate's chain and name; empty: the certificate is checked as usual.
    QByteArray pinnedKey;
};

// The address of the mail server for libcurl: "smtps://host:port" or "smtp://host:port", or
// empty when it is refused: a host that is not a plain host name or address, a port outside
// 1-65535, or no security to a host that is not on this machine.
QByteArray MakeMailServerUrl(const MailServer& server);

// The pin of a certificate's public key, as libcurl takes it: "sha256//" and the base64 of the
// SHA-256 of its SubjectPublicKeyInfo. Empty when the bytes are not a certificate (DER).
QByteArray PublicKeyPin(const QByteArray& certificateDer);
// The SHA-256 fingerprint of a certificate (DER): 32 pairs of hexadecimal digits with colons.
QString CertificateFingerprint(const QByteArray& certificateDer);

// Sends a mail to the user's own mail server. Replaceable, as the relay's sender is.
class CMailSender
{
public:
    virtual ~CMailSender() = default;
    // Hands the mail (RFC 5322 bytes, CR LF lines) over for one recipient, from the sender
    // given, after logging in with the user name and password when there is a user name.
    // Never throws. Setting bCancel (from any thread) ends the send within a fraction of a
    // second; the outcome is then Cancelled. The password goes nowhere but to the server,
    // and only over TLS unless the server is on this machine.
    virtual SendOutcome SendMail(const MailServer& server, const QString& strPassword,
                                 const QString& strFrom, const QString& strTo,
                                 const QByteArray& mail, const std::atomic<bool>& bCancel) = 0;
};

// The real sender, over libcurl's SMTP, with the relay's time-outs: connecting (the server's
// greeting and the log-in included) may take the connect time-out for each attempt, and once
// the mail is on its way nothing may stand still for the send and receive time-out. A
// certificate is checked as the relay's is: it must chain to a trusted one and name the host,
// unless the server has a pinned key, which is then the one accepted. The reply that refused
// the log-in, the sender, the recipient or the mail tells which of them failed.
class CCurlMailSender : public CMailSender
{
public:
    explicit CCurlMailSender(const RelayTimeouts& timeouts = {});

    SendOutcome SendMail(const MailServer& server, const QString& strPassword,
                         const QString& strFrom, const QString& strTo, const QByteArray& mail,
                         const std::atomic<bool>& bCancel) override;

    // As CCurlHttpSender::SetCaFile: tests trust their own server's certificate.
    void SetCaFile(const QString& strPath) { m_caFile = strPath.toLocal8Bit(); }
    // Connection attempts the last send made (0 when it was refused before connecting).
    int GetLastConnectAttempts() const { return m_nLastConnectAttempts; }

private:
    RelayTimeouts m_timeouts;
    QByteArray m_caFile;
    int m_nLastConnectAttempts = 0;
};

// The sender the program uses: the real one unless a test installed another.
CMailSender& CurrentMailSender();

// Installs a sender for the life of the object, then restores the previous one.
using CScopedMailSender = CScopedSender<CMailSender>;

#pragma once

#include "SendOutcome.h"
#include "SenderSeam.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>

// How often a send looks at its cancel flag and its time-outs, in milliseconds: often enough
// that Cancel reads as at once, rarely enough to cost nothing while the line is quiet.
inline constexpr int kSendCheckMs = 20;

// How long the relay request, and a mail to the user's own mail server, may wait. The defaults
// are the program's; tests shorten them.
struct RelayTimeouts
{
    int nConnectTimeoutMs = 10000; // per connection attempt
    int nConnectRetries = 3;       // further attempts after a failed connect
    // Send and receive: once connected, a request that moves no byte for this long fails.
    // Checked every kSendCheckMs.
    int nSendReceiveTimeoutMs = 10000;
};

// The address the relay request goes to, or empty when the host is refused. The host is a
// host name, an IPv4 address or a bracketed IPv6 address, optionally with ":port", optionally
// after "https://" or "http://". The request goes over HTTPS (port 443 unless given) with the
// certificate and host name verified; plain HTTP (port 80 unless given) only to a loopback
// host ("localhost", 127.0.0.0/8, [::1]), which is how a relay on this machine is reached.
// "http://" with any other host is refused, as is anything that is not a plain host and port.
// The path must begin with "/".
QByteArray MakeRelayUrl(const QString& strHost, const QString& strPath);

// Sends the relay request. Replaceable so that tests of the commands can script the answer.
class CHttpSender
{
public:
    virtual ~CHttpSender() = default;
    // POSTs the body to the path on the host with the header lines, in list order, each only
    // when no header of its name is already present. Succeeds only when the relay answered
    // status 200; its body is then appended to response. Otherwise the outcome says why:
    // the relay's status, or what kept the request from it. Never throws. Setting bCancel
    // (from any thread) ends the request within a fraction of a second, whatever it is
    // waiting for; a cancelled request is Cancelled.
    virtual SendOutcome SendToMailRelay(const QStringList& headers, const QString& strHost,
                                        const QString& strPath, const QByteArray& body,
                                        QByteArray& response, const std::atomic<bool>& bCancel) = 0;
    // The same, true only when the relay answered status 200.
    bool PostToMailRelay(const QStringList& headers, const QString& strHost, const QString& strPath,
                         const QByteArray& body, QByteArray& response,
                         const std::atomic<bool>& bCancel)
    {
        return SendToMailRelay(headers, strHost, strPath, body, response, bCancel).Succeeded();
    }
    // The same, never cancelled.
    bool PostToMailRelay(const QStringList& headers, const QString& strHost, const QString& strPath,
                         const QByteArray& body, QByteArray& response);
};

// The real sender, over libcurl: proxies from the environment, the application name as user
// agent, HTTP/1.1, no redirect followed, nothing cached, no header besides Host, User-Agent
// and the given lines.
class CCurlHttpSender : public CHttpSender
{
public:
    // An empty user agent means the application name (the program file's name).
    explicit CCurlHttpSender(const RelayTimeouts& timeouts = {}, const QString& strUserAgent = {});

    SendOutcome SendToMailRelay(const QStringList& headers, const QString& strHost,
                                const QString& strPath, const QByteArray& body,
                                QByteArray& response, const std::atomic<bool>& bCancel) override;

    // The certificates a relay's certificate must chain to, as a PEM file in place of the
    // system's store. Empty (the default) means the system's; tests trust their own relay.
    void SetCaFile(const QString& strPath) { m_caFile = strPath.toLocal8Bit(); }

    // Connection attempts the last request made (0 when it was refused before connecting).
    int GetLastConnectAttempts() const { return m_nLastConnectAttempts; }

private:
    RelayTimeouts m_timeouts;
    QByteArray m_userAgent;
    QByteArray m_caFile;
    int m_nLastConnectAttempts = 0;
};

// The sender the program uses: the real one unless a test installed another.
CHttpSender& CurrentHttpSender();

// Installs a sender for the life of the object, then restores the previous one.
using CScopedHttpSender = CScopedSender<CHttpSender>;

// Sends through CurrentHttpSender().
bool PostToMailRelay(const QStringList& headers, const QString& strHost, const QString& strPath,
                     const QByteArray& body, QByteArray& response);

#include "MailServer.h"

#include "CurlTransfer.h"
#include "MailMessage.h"

#include <QCryptographicHash>

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <arpa/inet.h>
#include <mutex>
#include <netinet/in.h>

namespace
{

// Where the SMTP dialogue was when it ended: the last command libcurl sent.
enum class SmtpPhase
{
    Connecting,
    Login,
    Sender,
    Recipient,
    Mail,
};

struct SmtpTransfer
{
    const QByteArray* pMail = nullptr;
    qsizetype nSent = 0;
    SmtpPhase phase = SmtpPhase::Connecting;
    QByteArray certificate; // the server's certificate (DER) as last offered
};

size_t OnRead(char* pBuffer, size_t nSize, size_t nCount, void* pUser)
{
    auto* pTransfer = static_cast<SmtpTransfer*>(pUser);
    const size_t nLeft = static_cast<size_t>(pTransfer->pMail->size() - pTransfer->nSent);
    const size_t nBytes = std::min(nSize * nCount, nLeft);
    std::copy_n(pTransfer->pMail->constData() + pTransfer->nSent, nBytes, pBuffer);
    pTransfer->nSent += static_cast<qsizetype>(nBytes);
    return nBytes;
}

// Follows the commands libcurl sends. Only the command's name is looked at: an AUTH line, and
// the lines that answer the server's challenges after it, carry the credentials.
int OnDebug(CURL*, curl_infotype type, char* pData, size_t nSize, void* pUser)
{
    if (type != CURLINFO_HEADER_OUT)
        return 0;
    auto* pTransfer = static_cast<SmtpTransfer*>(pUser);
    const auto startsWith = [pData, nSize](const char* pszCommand)
    {
        const size_t n = std::char_traits<char>::length(pszCommand);
        return nSize >= n && std::equal(pszCommand, pszCommand + n, pData);
    };
    if (startsWith("AUTH "))
        pTransfer->phase = SmtpPhase::Login;
    else if (startsWith("MAIL FROM:"))
        pTransfer->phase = SmtpPhase::Sender;
    else if (startsWith("RCPT TO:"))
        pTransfer->phase = SmtpPhase::Recipient;
    else if (startsWith("DATA\r\n"))
        pTransfer->phase = SmtpPhase::Mail;
    return 0;
}

// Keeps the server's certificate as it is checked, whatever the check's result, so that a
// failure can show what was offered. The check itself stays libcurl's.
int g_nCaptureIndex = -1;

int OnVerify(int bPreverifyOk, X509_STORE_CTX* pStore)
{
    const auto* pSsl = static_cast<const SSL*>(
        X509_STORE_CTX_get_ex_data(pStore, SSL_get_ex_data_X509_STORE_CTX_idx()));
    X509* pLeaf = X509_STORE_CTX_get0_cert(pStore);
    if (!pSsl || !pLeaf)
        return bPreverifyOk;
    auto* pTransfer =
        static_cast<SmtpTransfer*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(pSsl), g_nCaptureIndex));
    if (!pTransfer)
        return bPreverifyOk;
    const int nLength = i2d_X509(pLeaf, nullptr);
    if (nLength > 0)
    {
        QByteArray der(nLength, Qt::Uninitialized);
        auto* p = reinterpret_cast<unsigned char*>(der.data());
        if (i2d_X509(pLeaf, &p) == nLength)
            pTransfer->certificate = der;
    }
    return bPreverifyOk;
}

CURLcode OnSslContext(CURL*, void* pContext, void* pUser)
{
    static std::once_flag once;
    std::call_once(
        once,
        [] { g_nCaptureIndex = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr); });
    auto* pCtx = static_cast<SSL_CTX*>(pContext);
    if (g_nCaptureIndex >= 0 && SSL_CTX_set_ex_data(pCtx, g_nCaptureIndex, pUser) == 1)
        SSL_CTX_set_verify(pCtx, SSL_CTX_get_verify_mode(pCtx), OnVerify);
    return CURLE_OK;
}

// What refused the mail, from the phase and the server's reply.
void RefineRefusal(SendOutcome& outcome, SmtpPhase phase, long nReply)
{
    if (outcome.failure == SendFailure::LoginRefused)
    {
        outcome.nCode = nReply;
        return;
    }
    if (outcome.failure != SendFailure::Other || nReply < 400)
        return;
    outcome.nCode = nReply;
    outcome.strDetail.clear();
    if (nReply == 530)
    {
        // "Authentication required": a server that wants a log-in none was given for.
        outcome.failure = SendFailure::LoginRefused;
        return;
    }
    switch (phase)
    {
    case SmtpPhase::Login:
        outcome.failure = SendFailure::LoginRefused;
        break;
    case SmtpPhase::Sender:
        outcome.failure = SendFailure::SenderRefused;
        break;
    case SmtpPhase::Recipient:
        outcome.failure = SendFailure::RecipientRefused;
        break;
    case SmtpPhase::Connecting:
    case SmtpPhase::Mail:
        outcome.failure = SendFailure::ServerAnswered;
        break;
    }
}

// The host as libcurl resolves it: without brackets around an IPv6 address. Empty when it is
// not ASCII.
QByteArray BareHost(const MailServer& server)
{
    const QString strHost = server.strHost.trimmed();
    QByteArray host = strHost.toLatin1();
    if (strHost != QString::fromLatin1(host))
        return {};
    if (host.startsWith('[') && host.endsWith(']'))
        host = host.mid(1, host.size() - 2);
    return host;
}

} // namespace

int DefaultMailPort(MailSecurity security)
{
    switch (security)
    {
    case MailSecurity::Tls:
        return 465;
    case MailSecurity::StartTls:
        return 587;
    case MailSecurity::None:
        break;
    }
    return 25;
}

QByteArray MakeMailServerUrl(const MailServer& server)
{
    const QByteArray host = BareHost(server);
    QByteArray authority;
    in6_addr v6;
    if (host.contains(':'))
    {
        if (inet_pton(AF_INET6, host.constData(), &v6) != 1)
            return {};
        authority = '[' + host + ']';
    }
    else
    {
        if (host.isEmpty() || !std::all_of(host.begin(), host.end(), IsHostNameChar))
            return {};
        authority = host;
    }
    const int nPort = server.nPort == 0 ? DefaultMailPort(server.security) : server.nPort;
    if (nPort < 1 || nPort > 65535)
        return {};
    if (server.security == MailSecurity::None && !IsLoopbackHost(host))
        return {}; // the password and the item's text never cross the network in clear
    const char* pszScheme = server.security == MailSecurity::Tls ? "smtps://" : "smtp://";
    return pszScheme + authority + ':' + QByteArray::number(nPort);
}

QByteArray PublicKeyPin(const QByteArray& certificateDer)
{
    const auto* p = reinterpret_cast<const unsigned char*>(certificateDer.constData());
    X509* pCert = d2i_X509(nullptr, &p, certificateDer.size());
    if (!pCert)
        return {};
    QByteArray pin;
    unsigned char* pKey = nullptr;
    const int nKey = i2d_X509_PUBKEY(X509_get_X509_PUBKEY(pCert), &pKey);
    if (nKey > 0)
    {
        const QByteArray key(reinterpret_cast<const char*>(pKey), nKey);
        pin = "sha256//" + QCryptographicHash::hash(key, QCryptographicHash::Sha256).toBase64();
    }
    OPENSSL_free(pKey);
    X509_free(pCert);
    return pin;
}

QString CertificateFingerprint(const QByteArray& certificateDer)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(certificateDer, QCryptographicHash::Sha256).toHex(':').toUpper());
}

CCurlMailSender::CCurlMailSender(const RelayTimeouts& timeouts) : m_timeouts(timeouts) {}

SendOutcome CCurlMailSender::SendMail(const MailServer& server, const QString& strPassword,
                                      const QString& strFrom, const QString& strTo,
                                      const QByteArray& mail, const std::atomic<bool>& bCancel)
{
    m_nLastConnectAttempts = 0;
    SendOutcome outcome;
    outcome.failure = SendFailure::Other;
    try
    {
        const QByteArray url = MakeMailServerUrl(server);
        if (url.isEmpty() || !IsPlainMailAddress(strFrom) || !IsPlainMailAddress(strTo) ||
            mail.isEmpty())
        {
            outcome.failure = SendFailure::RefusedSettings;
            return outcome;
        }
        const bool bTls = server.security != MailSecurity::None;

        // What the callbacks use outlives the handles, which may call them as they close.
        SmtpTransfer transfer;
        transfer.pMail = &mail;
        CTransferWatch watch;
        watch.pCancel = &bCancel;
        char szError[CURL_ERROR_SIZE] = {};
        CCurlHandles h;
        if (!h.pMulti || !h.pCurl)
            return outcome;
        CURL* const c = h.pCurl;
        h.pRecipients = curl_slist_append(nullptr, ('<' + strTo.toLatin1() + '>').constData());
        if (!h.pRecipients)
            return outcome;

        const QByteArray from = '<' + strFrom.toLatin1() + '>';
        const QByteArray user = server.strUser.toUtf8();
        const QByteArray password = strPassword.toUtf8();

        bool bSetUp =
            curl_easy_setopt(c, CURLOPT_URL, url.constData()) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR,
                             server.security == MailSecurity::Tls ? "smtps" : "smtp") == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_ERRORBUFFER, szError) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_USE_SSL, long(bTls ? CURLUSESSL_ALL : CURLUSESSL_NONE)) ==
                CURLE_OK &&
            SetTimeoutsAndCancel(c, watch, m_timeouts) &&
            curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData()) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_MAIL_RCPT, h.pRecipients) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_UPLOAD, 1L) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(mail.size())) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_READFUNCTION, OnRead) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_READDATA, &transfer) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_VERBOSE, 1L) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, OnDebug) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_DEBUGDATA, &transfer) == CURLE_OK;
        if (bSetUp && !server.strUser.isEmpty())
            bSetUp = curl_easy_setopt(c, CURLOPT_USERNAME, user.constData()) == CURLE_OK &&
                     curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData()) == CURLE_OK;
        if (bSetUp && bTls)
        {
            // A pinned key is the trust the user gave this server: its certificate need not
            // chain to a trusted one nor name the host, but its key must be the one pinned.
            // Otherwise stated rather than left to the defaults: the chain and the name.
            const bool bPinned = !server.pinnedKey.isEmpty();
            bSetUp = curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, bPinned ? 0L : 1L) == CURLE_OK &&
                     curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, bPinned ? 0L : 2L) == CURLE_OK;
            if (bSetUp && bPinned)
                bSetUp = curl_easy_setopt(c, CURLOPT_PINNEDPUBLICKEY,
                                          server.pinnedKey.constData()) == CURLE_OK;
            // Without the TLS library this is built for there is just no certificate to show.
            if (bSetUp && curl_easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, OnSslContext) == CURLE_OK)
                bSetUp = curl_easy_setopt(c, CURLOPT_SSL_CTX_DATA, &transfer) == CURLE_OK;
        }
        // A server on this machine is never reached through a proxy.
        if (bSetUp && IsLoopbackHost(BareHost(server)))
            bSetUp = curl_easy_setopt(c, CURLOPT_NOPROXY, "*") == CURLE_OK;
        if (bSetUp)
            bSetUp = SetTrustedCertificates(c, m_caFile);
        if (!bSetUp)
            return outcome;

        const CURLcode code = PerformWithRetries(h, watch, m_timeouts, m_nLastConnectAttempts);
        if (bCancel)
        {
            outcome.failure = SendFailure::Cancelled;
            return outcome;
        }
        if (code == CURLE_OK)
            return {};
        outcome = TransferFailure(c, code, watch, szError);
        long nReply = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &nReply);
        RefineRefusal(outcome, transfer.phase, nReply);
        if (outcome.failure == SendFailure::CertificateNotTrusted)
            outcome.peerCertificate = transfer.certificate;
        return outcome;
    }
    catch (...)
    {
        return outcome;
    }
}

CMailSender& CurrentMailSender()
{
    return CurrentSender<CMailSender, CCurlMailSender>();
}

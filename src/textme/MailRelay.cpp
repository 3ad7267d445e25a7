#include "MailRelay.h"

#include "CurlTransfer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <set>
#include <string>

namespace
{
QByteArray DefaultUserAgent()
{
    QString name = QCoreApplication::applicationName();
    if (name.isEmpty())
        name = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).completeBaseName();
    return name.toUtf8();
}

struct RelayTransfer
{
    CURL* pCurl = nullptr;
    QByteArray* pResponse = nullptr;
    bool bBodyRead = false; // at least one chunk of a 200 answer arrived
};

size_t OnBody(char* pData, size_t nSize, size_t nCount, void* pUser)
{
    auto* pTransfer = static_cast<RelayTransfer*>(pUser);
    const size_t nBytes = nSize * nCount;
    long nStatus = 0;
    curl_easy_getinfo(pTransfer->pCurl, CURLINFO_RESPONSE_CODE, &nStatus);
    if (nStatus != 200)
        return 0; // the answer of a failure is not read; stop the transfer here
    try
    {
        pTransfer->pResponse->append(pData, static_cast<qsizetype>(nBytes));
    }
    catch (...)
    {
        return 0;
    }
    pTransfer->bBodyRead = true;
    return nBytes;
}
} // namespace

QByteArray MakeRelayUrl(const QString& strHost, const QString& strPath)
{
    // Only printable ASCII without spaces gets this far; then the bytes are parsed as ASCII.
    const auto isPrintable = [](QChar c) { return c > u' ' && c < QChar(0x7F); };
    const QString trimmed = strHost.trimmed();
    if (trimmed.isEmpty() || !std::all_of(trimmed.begin(), trimmed.end(), isPrintable) ||
        !strPath.startsWith(u'/') || !std::all_of(strPath.begin(), strPath.end(), isPrintable))
        return {};
    QByteArray rest = trimmed.toLatin1();

    enum class Scheme
    {
        Default,
        Http,
        Https
    } scheme = Scheme::Default;
    if (rest.toLower().startsWith("https://"))
    {
        scheme = Scheme::Https;
        rest = rest.mid(8);
    }
    else if (rest.toLower().startsWith("http://"))
    {
        scheme = Scheme::Http;
        rest = rest.mid(7);
    }

    // A host name or IPv4 address, or an IPv6 address in brackets; then an optional :port.
    // Nothing else: no user, path, query or fragment can ride in on the setting.
    QByteArray host;
    QByteArray authority;
    if (rest.startsWith('['))
    {
        const qsizetype nClose = rest.indexOf(']');
        if (nClose < 0)
            return {};
        host = rest.mid(1, nClose - 1);
        in6_addr v6;
        if (inet_pton(AF_INET6, host.constData(), &v6) != 1)
            return {};
        authority = rest.left(nClose + 1);
        rest = rest.mid(nClose + 1);
    }
    else
    {
        const qsizetype nColon = rest.indexOf(':');
        host = nColon < 0 ? rest : rest.left(nColon);
        if (host.isEmpty() || !std::all_of(host.begin(), host.end(), IsHostNameChar))
            return {};
        authority = host;
        rest = nColon < 0 ? QByteArray() : rest.mid(nColon);
    }
    if (!rest.isEmpty())
    {
        const QByteArray port = rest.mid(1);
        if (!rest.startsWith(':') || port.isEmpty() || port.size() > 5 ||
            !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return {};
        const int nPort = port.toInt();
        if (nPort < 1 || nPort > 65535)
            return {};
        authority += ':' + port;
    }

    const bool bLoopback = IsLoopbackHost(host);
    if (scheme == Scheme::Http && !bLoopback)
        return {}; // item text, passwords included, never crosses the network in clear
    const bool bHttps = scheme == Scheme::Https || (scheme == Scheme::Default && !bLoopback);
    return (bHttps ? "https://" : "http://") + authority + strPath.toLatin1();
}

CCurlHttpSender::CCurlHttpSender(const RelayTimeouts& timeouts, const QString& strUserAgent)
    : m_timeouts(timeouts),
      m_userAgent(strUserAgent.isEmpty() ? DefaultUserAgent() : strUserAgent.toUtf8())
{
}

bool CHttpSender::PostToMailRelay(const QStringList& headers, const QString& strHost,
                                  const QString& strPath, const QByteArray& body,
                                  QByteArray& response)
{
    const std::atomic<bool> bNever{false};
    return PostToMailRelay(headers, strHost, strPath, body, response, bNever);
}

SendOutcome CCurlHttpSender::SendToMailRelay(const QStringList& headers, const QString& strHost,
                                             const QString& strPath, const QByteArray& body,
                                             QByteArray& response, const std::atomic<bool>& bCancel)
{
    m_nLastConnectAttempts = 0;
    SendOutcome outcome;
    outcome.failure = SendFailure::Other;
    try
    {
        const QByteArray url = MakeRelayUrl(strHost, strPath);
        if (url.isEmpty())
        {
            outcome.failure = SendFailure::RefusedSettings;
            return outcome;
        }
        const bool bHttps = url.startsWith("https:");

        // What the callbacks use outlives the handles, which may call them as they close.
        RelayTransfer transfer;
        transfer.pResponse = &response;
        CTransferWatch watch;
        watch.pCancel = &bCancel;
        char szError[CURL_ERROR_SIZE] = {};
        CCurlHandles h;
        if (!h.pMulti || !h.pCurl)
            return outcome;
        CURL* const c = h.pCurl;
        transfer.pCurl = c;

        // Each line once, in list order; a name already present (Host and User-Agent always
        // are) keeps its first value. Lines that could split the request are dropped.
        std::set<QByteArray> names{"host", "user-agent"};
        QList<QByteArray> lines;
        for (const QString& strLine : headers)
        {
            const QByteArray line = strLine.toUtf8();
            const qsizetype nColon = line.indexOf(':');
            if (nColon <= 0 || line.contains('\r') || line.contains('\n'))
                continue;
            if (names.insert(line.left(nColon).trimmed().toLower()).second)
                lines.append(line);
        }
        // libcurl would add "Accept: */*" and, for a large body, "Expect: 100-continue".
        for (const char* pszName : {"Accept", "Expect"})
        {
            if (!names.count(QByteArray(pszName).toLower()))
                lines.append(QByteArray(pszName) + ':');
        }
        for (const QByteArray& line : lines)
        {
            curl_slist* pNext = curl_slist_append(h.pHeaders, line.constData());
            if (!pNext)
                return outcome;
            h.pHeaders = pNext;
        }

        bool bSetUp =
            curl_easy_setopt(c, CURLOPT_URL, url.constData()) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, bHttps ? "https" : "http") == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_ERRORBUFFER, szError) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_USERAGENT, m_userAgent.constData()) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1)) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
            // Stated rather than left to the defaults: the peer's certificate must chain to a
            // trusted one and name the host.
            curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
            SetTimeoutsAndCancel(c, watch, m_timeouts) &&
            curl_easy_setopt(c, CURLOPT_POST, 1L) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size())) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.constData()) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_HTTPHEADER, h.pHeaders) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer) == CURLE_OK;
        // A relay on this machine is never reached through a proxy.
        if (bSetUp && !bHttps)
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

        long nStatus = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &nStatus);
        // A 200 counts once its body began to arrive, even if the rest was lost.
        if (nStatus == 200 && (code == CURLE_OK || transfer.bBodyRead))
            return {};
        if (nStatus != 0 && nStatus != 200)
        {
            outcome.failure = SendFailure::ServerAnswered;
            outcome.nCode = nStatus;
            return outcome;
        }
        return TransferFailure(c, code, watch, szError);
    }
    catch (...)
    {
        return outcome;
    }
}

CHttpSender& CurrentHttpSender()
{
    return CurrentSender<CHttpSender, CCurlHttpSender>();
}

bool PostToMailRelay(const QStringList& headers, const QString& strHost, const QString& strPath,
                     const QByteArray& body, QByteArray& response)
{
    return CurrentHttpSender().PostToMailRelay(headers, strHost, strPath, body, response);
}

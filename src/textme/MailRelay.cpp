#include "MailRelay.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <curl/curl.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <mutex>
#include <netinet/in.h>
#include <set>
#include <string>

namespace
{
bool IsHostNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.';
}

bool IsLoopback(const QByteArray& host)
{
    if (host.toLower() == "localhost")
        return true; // libcurl resolves it to the loopback addresses without asking DNS
    in_addr v4;
    if (inet_pton(AF_INET, host.constData(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6;
    if (inet_pton(AF_INET6, host.constData(), &v6) == 1)
        return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

QByteArray DefaultUserAgent()
{
    QString name = QCoreApplication::applicationName();
    if (name.isEmpty())
        name = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).completeBaseName();
    return name.toUtf8();
}

// The HTTP layer lives for the whole process; set up once before the first request.
void InitCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer
{
    CURL* pCurl = nullptr;
    const std::atomic<bool>* pCancel = nullptr;
    QByteArray* pResponse = nullptr;
    bool bBodyRead = false; // at least one chunk of a 200 answer arrived
    std::chrono::milliseconds stallLimit{0};
    // Progress of the current attempt: the byte counts last seen and when they last moved.
    bool bTransferring = false;
    curl_off_t nLastDown = 0;
    curl_off_t nLastUp = 0;
    std::chrono::steady_clock::time_point tLastMoved;
};

// The send and receive time-outs: once connected, a transfer that moves no byte in either
// direction for the limit is ended. libcurl's own low-speed check averages over several
// seconds, which would stretch the limit by up to five seconds. A cancel ends the transfer
// in any phase.
int OnProgress(void* pUser, curl_off_t, curl_off_t nDown, curl_off_t, curl_off_t nUp)
{
    auto* pTransfer = static_cast<Transfer*>(pUser);
    if (*pTransfer->pCancel)
        return 1;
    curl_off_t nPretransfer = 0;
    curl_easy_getinfo(pTransfer->pCurl, CURLINFO_PRETRANSFER_TIME_T, &nPretransfer);
    if (nPretransfer == 0)
        return 0; // still connecting: the connect time-out applies
    const auto now = std::chrono::steady_clock::now();
    if (!pTransfer->bTransferring || nDown != pTransfer->nLastDown || nUp != pTransfer->nLastUp)
    {
        pTransfer->bTransferring = true;
        pTransfer->nLastDown = nDown;
        pTransfer->nLastUp = nUp;
        pTransfer->tLastMoved = now;
        return 0;
    }
    return now - pTransfer->tLastMoved >= pTransfer->stallLimit ? 1 : 0;
}

size_t OnBody(char* pData, size_t nSize, size_t nCount, void* pUser)
{
    auto* pTransfer = static_cast<Transfer*>(pUser);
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

// A failure to get connected at all, which a further attempt may cure. Nothing was sent.
bool IsConnectFailure(CURL* pCurl, CURLcode code)
{
    if (code == CURLE_COULDNT_CONNECT)
        return true;
    if (code != CURLE_OPERATION_TIMEDOUT)
        return false;
    curl_off_t nConnectTime = 0;
    curl_easy_getinfo(pCurl, CURLINFO_CONNECT_TIME_T, &nConnectTime);
    return nConnectTime == 0;
}

struct CurlHandles
{
    CURLM* pMulti = nullptr;
    CURL* pCurl = nullptr;
    curl_slist* pHeaders = nullptr;
    ~CurlHandles()
    {
        if (pCurl)
            curl_easy_cleanup(pCurl);
        if (pMulti)
            curl_multi_cleanup(pMulti);
        curl_slist_free_all(pHeaders);
    }
};

// One attempt of the transfer. curl_easy_perform would do the same, but it sleeps up to a
// second at a time while the line is quiet, and a cancel would wait that long to be seen;
// here the loop looks at the flag every tenth of a second in every phase.
CURLcode Perform(CURLM* pMulti, CURL* pCurl, const std::atomic<bool>& bCancel)
{
    if (curl_multi_add_handle(pMulti, pCurl) != CURLM_OK)
        return CURLE_FAILED_INIT;
    CURLcode code = CURLE_ABORTED_BY_CALLBACK;
    int nRunning = 1;
    while (!bCancel)
    {
        if (curl_multi_perform(pMulti, &nRunning) != CURLM_OK)
        {
            code = CURLE_FAILED_INIT;
            break;
        }
        if (nRunning == 0)
            break;
        if (curl_multi_poll(pMulti, nullptr, 0, 100, nullptr) != CURLM_OK)
        {
            code = CURLE_FAILED_INIT;
            break;
        }
    }
    int nQueued = 0;
    while (CURLMsg* pMsg = curl_multi_info_read(pMulti, &nQueued))
    {
        if (pMsg->msg == CURLMSG_DONE && pMsg->easy_handle == pCurl)
            code = pMsg->data.result;
    }
    curl_multi_remove_handle(pMulti, pCurl);
    return code;
}

CHttpSender* g_pInstalledSender = nullptr;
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

    const bool bLoopback = IsLoopback(host);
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

bool CCurlHttpSender::PostToMailRelay(const QStringList& headers, const QString& strHost,
                                      const QString& strPath, const QByteArray& body,
                                      QByteArray& response, const std::atomic<bool>& bCancel)
{
    m_nLastConnectAttempts = 0;
    try
    {
        const QByteArray url = MakeRelayUrl(strHost, strPath);
        if (url.isEmpty())
            return false;
        const bool bHttps = url.startsWith("https:");

        InitCurlOnce();
        CurlHandles h;
        h.pMulti = curl_multi_init();
        h.pCurl = curl_easy_init();
        if (!h.pMulti || !h.pCurl)
            return false;
        CURL* const c = h.pCurl;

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
                return false;
            h.pHeaders = pNext;
        }

        Transfer transfer;
        transfer.pCurl = c;
        transfer.pCancel = &bCancel;
        transfer.pResponse = &response;
        transfer.stallLimit = std::chrono::milliseconds(m_timeouts.nSendReceiveTimeoutMs);

        bool bSetUp =
            curl_easy_setopt(c, CURLOPT_URL, url.constData()) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, bHttps ? "https" : "http") == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_USERAGENT, m_userAgent.constData()) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1)) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
            // Stated rather than left to the defaults: the peer's certificate must chain to a
            // trusted one and name the host.
            curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
            // A cancel does not wait for a name lookup still running.
            curl_easy_setopt(c, CURLOPT_QUICK_EXIT, 1L) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(m_timeouts.nConnectTimeoutMs)) ==
                CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_POST, 1L) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size())) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.constData()) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_HTTPHEADER, h.pHeaders) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer) == CURLE_OK;
        // A relay on this machine is never reached through a proxy.
        if (bSetUp && !bHttps)
            bSetUp = curl_easy_setopt(c, CURLOPT_NOPROXY, "*") == CURLE_OK;
        if (bSetUp && !m_caFile.isEmpty())
            bSetUp = curl_easy_setopt(c, CURLOPT_CAINFO, m_caFile.constData()) == CURLE_OK &&
                     curl_easy_setopt(c, CURLOPT_CAPATH, nullptr) == CURLE_OK;
        if (!bSetUp)
            return false;

        CURLcode code = CURLE_OK;
        for (int nAttempt = 0; !bCancel; ++nAttempt)
        {
            m_nLastConnectAttempts = nAttempt + 1;
            transfer.bTransferring = false;
            code = Perform(h.pMulti, c, bCancel);
            if (code == CURLE_OK || !IsConnectFailure(c, code) ||
                nAttempt >= m_timeouts.nConnectRetries)
                break;
        }
        if (bCancel)
            return false;

        long nStatus = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &nStatus);
        if (nStatus != 200)
            return false;
        // A 200 counts once its body began to arrive, even if the rest was lost.
        return code == CURLE_OK || transfer.bBodyRead;
    }
    catch (...)
    {
        return false;
    }
}

CHttpSender& CurrentHttpSender()
{
    static CCurlHttpSender realSender;
    return g_pInstalledSender ? *g_pInstalledSender : realSender;
}

CScopedHttpSender::CScopedHttpSender(CHttpSender& sender) : m_pPrevious(g_pInstalledSender)
{
    g_pInstalledSender = &sender;
}

CScopedHttpSender::~CScopedHttpSender()
{
    g_pInstalledSender = m_pPrevious;
}

bool PostToMailRelay(const QStringList& headers, const QString& strHost, const QString& strPath,
                     const QByteArray& body, QByteArray& response)
{
    return CurrentHttpSender().PostToMailRelay(headers, strHost, strPath, body, response);
}

#include "CurlTransfer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

void InitCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool IsHostNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.';
}

bool IsLoopbackHost(const QByteArray& host)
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

CCurlHandles::CCurlHandles()
{
    InitCurlOnce();
    pMulti = curl_multi_init();
    pCurl = curl_easy_init();
}

CCurlHandles::~CCurlHandles()
{
    if (pCurl)
        curl_easy_cleanup(pCurl);
    if (pMulti)
        curl_multi_cleanup(pMulti);
    curl_slist_free_all(pHeaders);
    curl_slist_free_all(pRecipients);
}

namespace
{

// The send and receive time-outs: once connected, a transfer that moves no byte in either
// direction for the limit is ended. libcurl's own low-speed check averages over several
// seconds, which would stretch the limit by up to five seconds. A cancel ends the transfer
// in any phase.
int OnProgress(void* pUser, curl_off_t, curl_off_t nDown, curl_off_t, curl_off_t nUp)
{
    auto* pWatch = static_cast<CTransferWatch*>(pUser);
    if (*pWatch->pCancel)
        return 1;
    curl_off_t nPretransfer = 0;
    curl_easy_getinfo(pWatch->pCurl, CURLINFO_PRETRANSFER_TIME_T, &nPretransfer);
    if (nPretransfer == 0)
        return 0; // still connecting: the connect time-out applies
    const auto now = std::chrono::steady_clock::now();
    if (!pWatch->bTransferring || nDown != pWatch->nLastDown || nUp != pWatch->nLastUp)
    {
        pWatch->bTransferring = true;
        pWatch->nLastDown = nDown;
        pWatch->nLastUp = nUp;
        pWatch->tLastMoved = now;
        return 0;
    }
    if (now - pWatch->tLastMoved < pWatch->stallLimit)
        return 0;
    pWatch->bStalled = true;
    return 1;
}

curl_socket_t OnOpenSocket(void* pUser, curlsocktype, curl_sockaddr* pAddress)
{
    const int fd =
        ::socket(pAddress->family, pAddress->socktype | SOCK_CLOEXEC, pAddress->protocol);
    if (fd < 0)
        return CURL_SOCKET_BAD;
    try
    {
        static_cast<CTransferWatch*>(pUser)->openSockets.insert(fd);
    }
    catch (...)
    {
        ::close(fd);
        return CURL_SOCKET_BAD;
    }
    return fd;
}

int OnCloseSocket(void* pUser, curl_socket_t fd)
{
    static_cast<CTransferWatch*>(pUser)->openSockets.erase(fd);
    return ::close(fd);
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

// One attempt of the transfer. curl_easy_perform would do the same, but it sleeps up to a
// second at a time while the line is quiet, and a cancel would wait that long to be seen;
// here the loop looks at the flag every kSendCheckMs in every phase. A transfer ended by
// the cancel or a time-out is cut off at its sockets before libcurl lets go of it.
CURLcode Perform(CURLM* pMulti, CURL* pCurl, CTransferWatch& watch)
{
    const std::atomic<bool>& bCancel = *watch.pCancel;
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
        if (curl_multi_poll(pMulti, nullptr, 0, kSendCheckMs, nullptr) != CURLM_OK)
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
    if (bCancel || code == CURLE_ABORTED_BY_CALLBACK || code == CURLE_OPERATION_TIMEDOUT)
    {
        for (const curl_socket_t fd : watch.openSockets)
            ::shutdown(fd, SHUT_RDWR);
    }
    curl_multi_remove_handle(pMulti, pCurl);
    return code;
}

} // namespace

bool SetTimeoutsAndCancel(CURL* pCurl, CTransferWatch& watch, const RelayTimeouts& timeouts)
{
    watch.pCurl = pCurl;
    watch.stallLimit = std::chrono::milliseconds(timeouts.nSendReceiveTimeoutMs);
    return curl_easy_setopt(pCurl, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
           // A cancel does not wait for a name lookup still running.
           curl_easy_setopt(pCurl, CURLOPT_QUICK_EXIT, 1L) == CURLE_OK &&
           curl_easy_setopt(pCurl, CURLOPT_CONNECTTIMEOUT_MS, long(timeouts.nConnectTimeoutMs)) ==
               CURLE_OK &&
           curl_easy_setopt(pCurl, CURLOPT_NOPROGRESS, 0L) == CURLE_OK &&
           curl_easy_setopt(pCurl, CURLOPT_XFERINFOFUNCTION, OnProgress) == CURLE_OK &&
           curl_easy_setopt(pCurl, CURLOPT_XFERINFODATA, &watch) == CURLE_OK &&
           curl_easy_setopt(pCurl, CURLOPT_OPENSOCKETFUNCTION, OnOpenSocket) == CURLE_OK &&
           curl_easy_setopt(pCurl, CURLOPT_OPENSOCKETDATA, &watch) == CURLE_OK &&
           curl_easy_setopt(pCurl, CURLOPT_CLOSESOCKETFUNCTION, OnCloseSocket) == CURLE_OK &&
           curl_easy_setopt(pCurl, CURLOPT_CLOSESOCKETDATA, &watch) == CURLE_OK;
}

bool SetTrustedCertificates(CURL* pCurl, const QByteArray& caFile)
{
    if (caFile.isEmpty())
        return true;
    return curl_easy_setopt(pCurl, CURLOPT_CAINFO, caFile.constData()) == CURLE_OK &&
           curl_easy_setopt(pCurl, CURLOPT_CAPATH, nullptr) == CURLE_OK;
}

CURLcode PerformWithRetries(CCurlHandles& h, CTransferWatch& watch, const RelayTimeouts& timeouts,
                            int& nAttempts)
{
    nAttempts = 0;
    CURLcode code = CURLE_ABORTED_BY_CALLBACK;
    for (int nAttempt = 0; !*watch.pCancel; ++nAttempt)
    {
        nAttempts = nAttempt + 1;
        watch.bTransferring = false;
        code = Perform(h.pMulti, h.pCurl, watch);
        if (code == CURLE_OK || !IsConnectFailure(h.pCurl, code) ||
            nAttempt >= timeouts.nConnectRetries)
            break;
    }
    return code;
}

SendOutcome TransferFailure(CURL* pCurl, CURLcode code, const CTransferWatch& watch,
                            const char* pszErrorBuffer)
{
    SendOutcome outcome;
    if (*watch.pCancel && !watch.bStalled)
    {
        outcome.failure = SendFailure::Cancelled;
        return outcome;
    }
    switch (code)
    {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        outcome.failure = SendFailure::CannotResolve;
        break;
    case CURLE_COULDNT_CONNECT:
    {
        long nErrno = 0;
        curl_easy_getinfo(pCurl, CURLINFO_OS_ERRNO, &nErrno);
        outcome.failure =
            nErrno == ECONNREFUSED ? SendFailure::ConnectionRefused : SendFailure::CouldNotConnect;
        break;
    }
    case CURLE_OPERATION_TIMEDOUT:
        outcome.failure = SendFailure::TimedOut;
        break;
    case CURLE_ABORTED_BY_CALLBACK:
        outcome.failure = watch.bStalled ? SendFailure::TimedOut : SendFailure::Cancelled;
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        outcome.failure = SendFailure::CertificateNotTrusted;
        break;
    case CURLE_USE_SSL_FAILED:
        outcome.failure = SendFailure::TlsNotOffered;
        break;
    case CURLE_LOGIN_DENIED:
        outcome.failure = SendFailure::LoginRefused;
        break;
    default:
        outcome.failure = SendFailure::Other;
        break;
    }
    if (outcome.failure == SendFailure::Other || outcome.failure == SendFailure::CouldNotConnect)
        outcome.strDetail = QString::fromUtf8(
            pszErrorBuffer && *pszErrorBuffer ? pszErrorBuffer : curl_easy_strerror(code));
    return outcome;
}

// Text Me's two ways of sending, at loopback, against the real peers the tests use: aiosmtpd
// (run by Debian's python3) for the user's own mail server and a cpp-httplib HTTPS server for
// the relay, each with a certificate made here that the senders are told to trust.
//
// "MailSend/<security>" is one CCurlMailSender::SendMail of the item's mail, built as the
// program builds it, to a server that asks for a log-in (AUTH PLAIN): from the call until it
// returns success, that is until the server took the mail (its 250 after the data, which
// aiosmtpd gives once it wrote the mail to a file) and answered QUIT. "RelaySend" is one
// CCurlHttpSender::SendToMailRelay of the item's form to a relay answering 200 "OK".
//
// In the same iteration, after the send, the references the send cannot do without:
//   tcp_ms  a TCP connect to the same port, then close (the kernel completes it alone);
//   tls_ms  a client's TLS handshake to the same server with OpenSSL, the certificate checked
//           against the same trusted file and for 127.0.0.1, a fresh context each time as
//           libcurl makes one per connection; over STARTTLS that is the greeting, EHLO and
//           STARTTLS first, as no server gives TLS earlier there.
// x_tcp and x_tls are the send's time over each. compose_us is composing the item's message
// and its mail, done before the call and not in its time.
//
// "Cancel/<sender>" is a send, by a sender as the program has it (its time-outs, the system's
// certificates), to a server that takes the connection and never says a word: the mail server's
// waits for the greeting, the relay's for the answer to its TLS hello. Another thread sets the
// cancel flag 200 ms after the call (step_ms 0), or 200 ms plus 0, 2, ... 18 ms in turn
// (step_ms 2), so that the flag lands at every point of the senders' cycle, which looks at the
// flag every kSendCheckMs (20 ms). Timed from setting the flag until the sender returned;
// max_ms is the longest, x_check the mean over that interval.
//
// "SystemTrustLoad" is a reference for what the loopback figures leave out: here the senders
// trust one file of one certificate, while the program trusts the system's certificates, which
// libcurl reads into a fresh context for each connection (its cache lives in the multi handle,
// and each send makes its own). Timed: a context made and libcurl's default CA file loaded.
//
// Loopback only: no name lookup, no network round trip, no proxy.
#include "BenchData.h"

#include "store/Timestamp.h"
#include "tests/textme/LoopbackServer.h"
#include "tests/textme/SmtpTestServer.h"
#include "tests/textme/TestCertificate.h"
#include "textme/MailMessage.h"
#include "textme/MailRelay.h"
#include "textme/MailServer.h"
#include "textme/RelayRequest.h"
#include "textme/TextMeMessage.h"

#include <httplib.h>

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <curl/curl.h>

#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace
{
using Clock = std::chrono::steady_clock;
using Security = CSmtpTestServer::Security;

const QString kFrom = QStringLiteral("me@example.org");
const QString kTo = QStringLiteral("5551234567@txt.example.net");
const QString kUser = QStringLiteral("me@example.org");
const QString kPassword = QStringLiteral("p\u00e4ss w=rd:1");

// How often the senders look at the cancel flag while they wait (their transfer loop polls
// libcurl for at most this long at a time).
constexpr double kCancelCheckMs = kSendCheckMs;

double Seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// A blocking TCP connection to 127.0.0.1 at the port, or -1.
int Connect(int nPort)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(nPort));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool TcpConnectClose(int nPort)
{
    const int fd = Connect(nPort);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// Reads one SMTP reply, up to its last line ("250 ..." after any "250-..."); true when its code
// is the one given. Nothing follows these replies before the client speaks again.
bool ReadReply(int fd, const char* pszCode)
{
    std::string reply;
    char buffer[512];
    for (;;)
    {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        reply.append(buffer, static_cast<size_t>(n));
        if (reply.size() < 2 || reply.compare(reply.size() - 2, 2, "\r\n") != 0)
            continue;
        const size_t nLast = reply.rfind("\r\n", reply.size() - 3);
        const size_t nStart = nLast == std::string::npos ? 0 : nLast + 2;
        if (reply.size() - nStart >= 4 && reply[nStart + 3] == ' ')
            return reply.compare(nStart, 3, pszCode) == 0;
    }
}

bool Say(int fd, const char* pszLine)
{
    const size_t n = std::char_traits<char>::length(pszLine);
    return ::send(fd, pszLine, n, MSG_NOSIGNAL) == static_cast<ssize_t>(n);
}

// A client's TLS handshake to the port, the certificate checked against caFile and for
// 127.0.0.1; over STARTTLS after the greeting, EHLO and STARTTLS. Then close_notify and close.
bool TlsHandshake(int nPort, const QByteArray& caFile, bool bStartTls)
{
    SSL_CTX* pCtx = SSL_CTX_new(TLS_client_method());
    if (!pCtx)
        return false;
    bool bOk = SSL_CTX_load_verify_locations(pCtx, caFile.constData(), nullptr) == 1;
    SSL_CTX_set_verify(pCtx, SSL_VERIFY_PEER, nullptr);
    const int fd = bOk ? Connect(nPort) : -1;
    bOk = fd >= 0;
    if (bOk && bStartTls)
        bOk = ReadReply(fd, "220") && Say(fd, "EHLO bench.test\r\n") && ReadReply(fd, "250") &&
              Say(fd, "STARTTLS\r\n") && ReadReply(fd, "220");
    bool bHandshaken = false;
    if (SSL* pSsl = bOk ? SSL_new(pCtx) : nullptr)
    {
        bHandshaken = X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(pSsl), "127.0.0.1") == 1 &&
                      SSL_set_fd(pSsl, fd) == 1 && SSL_connect(pSsl) == 1 &&
                      SSL_get_verify_result(pSsl) == X509_V_OK;
        if (bHandshaken)
            SSL_shutdown(pSsl);
        SSL_free(pSsl);
    }
    if (fd >= 0)
        ::close(fd);
    SSL_CTX_free(pCtx);
    return bHandshaken;
}

// The relay over HTTPS, answering 200 "OK" to every request on its path. With Nagle's
// algorithm on (cpp-httplib's default), the answer's second write waits for the client to
// acknowledge the first, which Linux delays by up to 40 ms.
struct CBenchRelay
{
    CLoopbackServer<httplib::SSLServer> relay;
    std::atomic<int> nRequests{0};
    int nPort = 0;

    CBenchRelay(const CTestCertificate& certificate, bool bNoDelay)
        : relay(certificate.Cert(), certificate.Key())
    {
        relay.server.set_tcp_nodelay(bNoDelay);
        relay.server.Post(RelayPath,
                          [this](const httplib::Request&, httplib::Response& res)
                          {
                              ++nRequests;
                              res.set_content("OK", "text/plain");
                          });
        nPort = relay.Start();
    }
};

// The servers, started at their first use and kept for the run: a certificate for 127.0.0.1
// and a file that trusts it, aiosmtpd with each security, the relay.
struct Peers
{
    CTestCertificate certificate{"Quillkeeper bench server", "IP:127.0.0.1"};
    QTemporaryDir dir;
    QString strTrusted;
    std::map<Security, std::unique_ptr<CSmtpTestServer>> smtp;
    std::map<bool, std::unique_ptr<CBenchRelay>> relays; // by whether Nagle is off

    Peers()
    {
        if (certificate.IsValid() && dir.isValid())
        {
            const QString strPath = dir.filePath(QStringLiteral("trusted.pem"));
            if (certificate.WritePem(strPath))
                strTrusted = strPath;
        }
    }

    // The mail server with the security, asking for the log-in by AUTH PLAIN; null when it
    // did not start.
    CSmtpTestServer* Smtp(Security security)
    {
        std::unique_ptr<CSmtpTestServer>& p = smtp[security];
        if (!p && !strTrusted.isEmpty())
        {
            CSmtpTestServer::Options options;
            options.security = security;
            options.strUser = kUser;
            options.strPassword = kPassword;
            options.strOnlyMechanism = QStringLiteral("PLAIN");
            p = std::make_unique<CSmtpTestServer>(
                options, security == Security::None ? nullptr : &certificate);
        }
        return p && p->Port() > 0 ? p.get() : nullptr;
    }

    CBenchRelay* Relay(bool bNoDelay)
    {
        std::unique_ptr<CBenchRelay>& p = relays[bNoDelay];
        if (!p && !strTrusted.isEmpty())
            p = std::make_unique<CBenchRelay>(certificate, bNoDelay);
        return p && p->nPort > 0 ? p.get() : nullptr;
    }
};

std::unique_ptr<Peers> g_peers;

Peers& GetPeers()
{
    if (!g_peers)
        g_peers = std::make_unique<Peers>();
    return *g_peers;
}

// An item with a next due date, five fields and a description, from the bench data.
const ItemRecord& BenchItem()
{
    static const ItemStore store = MakeBenchStore(2);
    return store.GetItem(1);
}

// How the server at the port begins TLS, for the reference handshake.
enum class Handshake
{
    None, // plain: no reference handshake
    Tls,
    StartTls,
};

// What a send is given: the mail, or the relay's form and its header lines.
struct Payload
{
    QByteArray bytes;
    QStringList headers;
};

// Each iteration: compose() (not in the send's time), send(payload), then the references to the
// port; send returns why it failed, or null. Reports the references, the ratios and the size.
template <class Compose, class Send>
void TimeSends(benchmark::State& state, int nPort, const QByteArray& caFile, Handshake handshake,
               const char* pszBytesCounter, Compose compose, Send send)
{
    double dSend = 0, dTcp = 0, dTls = 0, dCompose = 0;
    qsizetype nBytes = 0;
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        const Payload payload = compose();
        const auto a = Clock::now();
        const char* pszFailure = send(payload);
        const auto b = Clock::now();
        const bool bTcp = TcpConnectClose(nPort);
        const auto c = Clock::now();
        const bool bHandshake = handshake == Handshake::None ||
                                TlsHandshake(nPort, caFile, handshake == Handshake::StartTls);
        const auto d = Clock::now();
        if (pszFailure || !bTcp || !bHandshake)
        {
            state.SkipWithError(pszFailure ? pszFailure : "a reference connection failed");
            return;
        }
        state.SetIterationTime(Seconds(a, b));
        dCompose += Seconds(t0, a);
        dSend += Seconds(a, b);
        dTcp += Seconds(b, c);
        dTls += Seconds(c, d);
        nBytes = payload.bytes.size();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["tcp_ms"] = dTcp * 1e3 / n;
    state.counters["x_tcp"] = dSend / dTcp;
    if (handshake != Handshake::None)
    {
        state.counters["tls_ms"] = dTls * 1e3 / n;
        state.counters["x_tls"] = dSend / dTls;
    }
    state.counters["compose_us"] = dCompose * 1e6 / n;
    state.counters[pszBytesCounter] = static_cast<double>(nBytes);
}

void BM_MailSend(benchmark::State& state, Security security, MailSecurity senderSecurity)
{
    Peers& peers = GetPeers();
    CSmtpTestServer* pSmtp = peers.Smtp(security);
    if (!pSmtp)
    {
        state.SkipWithError("the SMTP server did not start");
        return;
    }
    const int nPort = pSmtp->Port();
    const MailServer server{.strHost = QStringLiteral("127.0.0.1"),
                            .nPort = nPort,
                            .security = senderSecurity,
                            .strUser = kUser,
                            .pinnedKey = {}};
    CCurlMailSender sender;
    sender.SetCaFile(peers.strTrusted);
    const std::atomic<bool> bNever{false};
    const size_t nMailsBefore = pSmtp->Mails().size();
    TimeSends(
        state, nPort, peers.strTrusted.toLocal8Bit(),
        security == Security::None  ? Handshake::None
        : security == Security::Tls ? Handshake::Tls
                                    : Handshake::StartTls,
        "mail_bytes",
        []
        {
            return Payload{BuildTextMeMail(kFrom, kTo, ComposeTextMeMessage(BenchItem()),
                                           CurrentTime(), NewMessageIdToken()),
                           {}};
        },
        [&](const Payload& mail)
        {
            return sender.SendMail(server, kPassword, kFrom, kTo, mail.bytes, bNever).Succeeded()
                       ? nullptr
                       : "the mail was not taken";
        });
    if (!state.error_occurred() &&
        !pSmtp->WaitForMails(nMailsBefore + static_cast<size_t>(state.iterations())))
        state.SkipWithError("the server did not keep every mail");
}
void SendRuns(benchmark::internal::Benchmark* b)
{
    b->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
}
BENCHMARK_CAPTURE(BM_MailSend, StartTls, Security::StartTls, MailSecurity::StartTls)
    ->Apply(SendRuns);
BENCHMARK_CAPTURE(BM_MailSend, Tls, Security::Tls, MailSecurity::Tls)->Apply(SendRuns);
BENCHMARK_CAPTURE(BM_MailSend, None, Security::None, MailSecurity::None)->Apply(SendRuns);

void BM_RelaySend(benchmark::State& state)
{
    Peers& peers = GetPeers();
    CBenchRelay* pRelay = peers.Relay(state.range(0) != 0);
    if (!pRelay)
    {
        state.SkipWithError("the relay did not start");
        return;
    }
    const QString strHost = QStringLiteral("https://127.0.0.1:%1").arg(pRelay->nPort);
    const QString strPath = QString::fromLatin1(RelayPath);
    CCurlHttpSender sender;
    sender.SetCaFile(peers.strTrusted);
    const std::atomic<bool> bNever{false};
    const int nRequestsBefore = pRelay->nRequests;
    TimeSends(
        state, pRelay->nPort, peers.strTrusted.toLocal8Bit(), Handshake::Tls, "body_bytes",
        []
        {
            const QByteArray body = BuildRelayFormBody(kTo, ComposeTextMeMessage(BenchItem()));
            return Payload{body, BuildRelayHeaders(body)};
        },
        [&](const Payload& form)
        {
            QByteArray response;
            return sender.SendToMailRelay(form.headers, strHost, strPath, form.bytes, response,
                                          bNever)
                               .Succeeded() &&
                           response == "OK"
                       ? nullptr
                       : "the relay did not answer 200 OK";
        });
    if (!state.error_occurred() &&
        pRelay->nRequests - nRequestsBefore != static_cast<int>(state.iterations()))
        state.SkipWithError("the relay did not get every request");
}
// Argument: whether the relay turned Nagle's algorithm off (as a web server does for its
// answers), or left it on.
BENCHMARK(BM_RelaySend)->ArgName("relay_nodelay")->Arg(1)->Arg(0)->Apply(SendRuns);

void BM_SystemTrustLoad(benchmark::State& state)
{
    QByteArray caFile;
    if (CURL* pCurl = curl_easy_init())
    {
        char* pszCaInfo = nullptr;
        if (curl_easy_getinfo(pCurl, CURLINFO_CAINFO, &pszCaInfo) == CURLE_OK && pszCaInfo)
            caFile = pszCaInfo;
        curl_easy_cleanup(pCurl);
    }
    if (caFile.isEmpty())
    {
        state.SkipWithError("libcurl names no CA file of its own");
        return;
    }
    int nCertificates = 0;
    for (auto _ : state)
    {
        const auto a = Clock::now();
        SSL_CTX* pCtx = SSL_CTX_new(TLS_client_method());
        const bool bLoaded =
            pCtx && SSL_CTX_load_verify_locations(pCtx, caFile.constData(), nullptr) == 1;
        const auto b = Clock::now();
        if (bLoaded)
            nCertificates =
                sk_X509_OBJECT_num(X509_STORE_get0_objects(SSL_CTX_get_cert_store(pCtx)));
        SSL_CTX_free(pCtx);
        if (!bLoaded)
        {
            state.SkipWithError("the system's certificates could not be loaded");
            return;
        }
        state.SetIterationTime(Seconds(a, b));
    }
    state.counters["certificates"] = nCertificates;
}
BENCHMARK(BM_SystemTrustLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1);

enum class Way
{
    MailServer,
    Relay,
};

void BM_Cancel(benchmark::State& state, Way way)
{
    const auto step = std::chrono::milliseconds(state.range(0));
    // The program's own time-outs, far beyond the cancel.
    CCurlMailSender mailSender;
    CCurlHttpSender relaySender;
    const QByteArray mail = BuildTextMeMail(kFrom, kTo, ComposeTextMeMessage(BenchItem()),
                                            CurrentTime(), NewMessageIdToken());
    const QByteArray body = BuildRelayFormBody(kTo, ComposeTextMeMessage(BenchItem()));
    const QStringList headers = BuildRelayHeaders(body);
    double sum = 0;
    double longest = 0;
    int nIteration = 0;
    for (auto _ : state)
    {
        // A mute server of its own each time: connections it never takes stay in its queue.
        const CMuteServer mute;
        if (mute.Port() <= 0)
        {
            state.SkipWithError("no port to listen on");
            return;
        }
        std::atomic<bool> bCancel{false};
        const auto delay = std::chrono::milliseconds(200) + step * (nIteration++ % 10);
        const auto tCall = Clock::now();
        Clock::time_point tCancel;
        std::thread canceller(
            [&]
            {
                std::this_thread::sleep_until(tCall + delay);
                tCancel = Clock::now();
                bCancel = true;
            });
        SendOutcome outcome;
        if (way == Way::MailServer)
        {
            const MailServer server{.strHost = QStringLiteral("127.0.0.1"),
                                    .nPort = mute.Port(),
                                    .security = MailSecurity::StartTls,
                                    .strUser = kUser,
                                    .pinnedKey = {}};
            outcome = mailSender.SendMail(server, kPassword, kFrom, kTo, mail, bCancel);
        }
        else
        {
            QByteArray response;
            outcome = relaySender.SendToMailRelay(
                headers, QStringLiteral("https://127.0.0.1:%1").arg(mute.Port()),
                QString::fromLatin1(RelayPath), body, response, bCancel);
        }
        const auto tReturned = Clock::now();
        canceller.join();
        if (outcome.failure != SendFailure::Cancelled)
        {
            state.SkipWithError("the send was not cancelled");
            return;
        }
        const double latency = Seconds(tCancel, tReturned);
        state.SetIterationTime(latency);
        sum += latency;
        longest = std::max(longest, latency);
    }
    const double mean = sum / static_cast<double>(state.iterations());
    state.counters["max_ms"] = longest * 1e3;
    state.counters["x_check"] = mean * 1e3 / kCancelCheckMs;
}
// Arguments: the step added to the 200 ms in turn, in milliseconds.
void CancelRuns(benchmark::internal::Benchmark* b)
{
    b->ArgName("step_ms")
        ->Arg(0)
        ->Arg(kSendCheckMs / 10)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(20);
}
BENCHMARK_CAPTURE(BM_Cancel, MailServer, Way::MailServer)->Apply(CancelRuns);
BENCHMARK_CAPTURE(BM_Cancel, Relay, Way::Relay)->Apply(CancelRuns);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The servers go before the statics they use.
    g_peers.reset();
    return 0;
}

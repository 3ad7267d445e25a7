// The relay request against a real relay on the loopback interface that keeps the raw bytes
// it was sent.
#include "LoopbackServer.h"
#include "TestCertificate.h"
#include "TestNetwork.h"
#include "textme/MailRelay.h"
#include "textme/RelayRequest.h"
#include "textme/TextMeMessage.h"

#include <httplib.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
using namespace std::chrono_literals;

// A cancelled send ends "at once": far inside the relay's own time-outs of 10 s, with room
// for a loaded machine or a sanitizer build. A send that waited for a time-out fails this.
constexpr auto kAtOnce = 2s;

// Passes everything through and copies what the relay reads.
class CRecordingStream : public httplib::Stream
{
public:
    // Holds inner by reference, so the stream must outlive this wrapper; record is called on the
    // thread that reads, before the reader sees the bytes.
    CRecordingStream(httplib::Stream& inner, std::function<void(const char*, size_t)> record)
        : m_inner(inner), m_record(std::move(record))
    {
    }
    bool is_readable() const override { return m_inner.is_readable(); }
    bool is_writable() const override { return m_inner.is_writable(); }
    ssize_t read(char* p, size_t n) override
    {
        const ssize_t r = m_inner.read(p, n);
        // Zero means the peer closed and a negative value is an error; neither has bytes to keep.
        // The count recorded is r, not n, because a read may fill only part of the buffer.
        if (r > 0)
            m_record(p, static_cast<size_t>(r));
        return r;
    }
    ssize_t write(const char* p, size_t n) override { return m_inner.write(p, n); }
    void get_remote_ip_and_port(std::string& ip, int& port) const override
    {
        m_inner.get_remote_ip_and_port(ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override
    {
        m_inner.get_local_ip_and_port(ip, port);
    }
    socket_t socket() const override { return m_inner.socket(); }

private:
    httplib::Stream& m_inner;
    std::function<void(const char*, size_t)> m_record;
};

// One request per connection; every byte read is kept before the answer goes out.
class CRecordingRelay : public httplib::Server
{
public:
    // Returns a copy under the lock, since the relay's threads may still be appending. The text
    // runs on over all connections of a test, so a caller who wants one request remembers the size
    // before it and cuts there.
    std::string Raw()
    {
        std::lock_guard lock(m_mutex);
        return m_raw;
    }
    // Counts accepted sockets, not parsed requests: a TLS handshake sent to this plain relay
    // counts too, even though it never becomes a request.
    int Connections() const { return m_nConnections; }

private:
    // Takes the place of the library's own socket handling, which is the only spot where the
    // stream can be wrapped before a request is parsed. Having taken it over, this method must
    // also shut down and close the socket itself.
    bool process_and_close_socket(socket_t sock) override
    {
        ++m_nConnections;
        // The four numbers are the read and the write time-out, each as seconds and microseconds:
        // 2 s for either direction.
        const bool bOk = httplib::detail::process_client_socket(
            sock, 2, 0, 2, 0,
            [this](httplib::Stream& strm)
            {
                CRecordingStream recording(strm,
                                           [this](const char* p, size_t n)
                                           {
                                               // Connections are served on several threads, and the
                                               // test thread reads m_raw through Raw(), so each
                                               // append needs the lock.
                                               std::lock_guard lock(m_mutex);
                                               m_raw.append(p, n);
                                           });
                bool bClosed = false;
                // The true asks the library to close the connection after this answer, so a second
                // request always needs a new connection and shows up in m_nConnections.
                return process_request(recording, true, bClosed, nullptr);
            });
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
        return bOk;
    }

    std::mutex m_mutex;
    std::string m_raw;
    std::atomic<int> m_nConnections{0};
};

struct RelayTest : ::testing::Test
{
    CRecordingRelay relay;
    std::thread thread;
    int nPort = 0;
    using Answer = std::function<void(const httplib::Request&, httplib::Response&)>;
    // How the relay answers; set with SetAnswer. A handler of an earlier case may still be
    // stalled on the relay's thread when the next case sets its own.
    Answer answer = [](const httplib::Request&, httplib::Response& res)
    { res.set_content("OK", "text/plain"); };
    std::mutex answerMutex;
    httplib::Params params; // the form as the relay decoded it
    std::atomic<int> nElsewhere{0};

    std::mutex mutex;
    std::condition_variable released;
    bool bReleased = false;

    void SetUp() override
    {
        // Reads the body itself: the library refuses forms beyond 8 KB on its own.
        relay.Post(RelayPath,
                   [this](const httplib::Request& req, httplib::Response& res,
                          const httplib::ContentReader& read)
                   {
                       std::string body;
                       read(
                           [&body](const char* p, size_t n)
                           {
                               body.append(p, n);
                               return true;
                           });
                       params.clear();
                       httplib::detail::parse_query_text(body, params);
                       Answer current;
                       {
                           std::lock_guard lock(answerMutex);
                           current = answer;
                       }
                       current(req, res);
                   });
        relay.Post("/elsewhere",
                   [this](const httplib::Request&, httplib::Response& res)
                   {
                       ++nElsewhere;
                       res.set_content("OK", "text/plain");
                   });
        nPort = relay.bind_to_any_port("127.0.0.1");
        ASSERT_GT(nPort, 0);
        thread = std::thread([this] { relay.listen_after_bind(); });
        // stop() is lost on a relay that has not begun to listen.
        while (!relay.is_running())
            std::this_thread::sleep_for(1ms);
    }
    void TearDown() override
    {
        Release();
        relay.stop();
        thread.join();
    }

    void SetAnswer(Answer next)
    {
        std::lock_guard lock(answerMutex);
        answer = std::move(next);
    }

    // Holds a handler until the test ends.
    void Stall()
    {
        std::unique_lock lock(mutex);
        // The predicate covers a release that came before the wait as well as a spurious wake-up.
        // The limit of 30 s keeps a handler from hanging for good, yet is far beyond the time-outs
        // the tests measure.
        released.wait_for(lock, 30s, [this] { return bReleased; });
    }
    void Release()
    {
        // The flag changes under the same mutex the waiter checks it with, so the notification
        // cannot fall between that check and the sleep. It is never reset: after a release,
        // Stall() returns at once for the rest of the test.
        std::lock_guard lock(mutex);
        bReleased = true;
        released.notify_all();
    }

    // Names no scheme: for this loopback address the sender then speaks plain HTTP, whereas
    // NonLoopbackHostsGetNoPlainHttp shows that other hosts get HTTPS.
    QString Host() const { return QStringLiteral("127.0.0.1:%1").arg(nPort); }

    bool Post(CCurlHttpSender& sender, const QByteArray& body, QByteArray& response,
              const QStringList& headers = {})
    {
        // An empty list stands for the program's own headers, built from this body so that the
        // length fits; a list given by the test is passed on as it is.
        return sender.PostToMailRelay(headers.isEmpty() ? BuildRelayHeaders(body) : headers, Host(),
                                      QString::fromLatin1(RelayPath), body, response);
    }
};

// Cuts at CR LF only, so a stray LF stays visible inside a line. For "a\r\nb" the first find gives
// 1, "a" is stored, the next start is 3, and the rest, "b", is added after the loop. An empty text
// gives one empty line.
std::vector<std::string> SplitLines(const std::string& head)
{
    std::vector<std::string> lines;
    size_t nStart = 0;
    for (size_t nEnd; (nEnd = head.find("\r\n", nStart)) != std::string::npos; nStart = nEnd + 2)
        lines.push_back(head.substr(nStart, nEnd - nStart));
    lines.push_back(head.substr(nStart));
    return lines;
}

// The relay over HTTPS with a certificate of the test's own.
struct CTlsRelay
{
    CLoopbackServer<httplib::SSLServer> relay;
    std::atomic<int> nRequests{0};

    explicit CTlsRelay(const CTestCertificate& certificate)
        : relay(certificate.Cert(), certificate.Key())
    {
        relay.server.Post(RelayPath,
                          [this](const httplib::Request&, httplib::Response& res)
                          {
                              // A handler runs only after the TLS handshake, so a client that
                              // rejects the certificate leaves this at 0.
                              ++nRequests;
                              res.set_content("OK", "text/plain");
                          });
    }
    // The port, or 0 when none could be bound.
    int Start() { return relay.Start(); }
};

// A port whose connections are never accepted and whose queue is full: a further connect
// gets no answer at all and waits, as one to an unreachable host does.
class CBlockedPort
{
public:
    // Port() stays 0 unless a connect was really seen to hang, so a test can tell a blocked port
    // from a failed set-up.
    CBlockedPort()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t nLen = sizeof addr;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(m_listener, 0) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &nLen) != 0)
            return;
        // Fill the queue: connects that complete, until one no longer does.
        for (int n = 0; n < 8; ++n)
        {
            // Non-blocking, so that connect returns at once and the poll below decides how long to
            // wait for it.
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            // The descriptors stay open until the destructor: the completed connections are what
            // keeps the queue full.
            m_fillers.push_back(fd);
            ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
            pollfd connected{fd, POLLOUT, 0};
            // A socket turns writable once its connect is settled. A result of 0 means 200 ms
            // passed without that, so the queue is full and the next connect will hang as well;
            // any other result goes on to the next filler, up to 8.
            if (::poll(&connected, 1, 200) == 0)
            {
                m_nPort = ntohs(addr.sin_port);
                return;
            }
        }
    }
    ~CBlockedPort()
    {
        for (int fd : m_fillers)
            ::close(fd);
        ::close(m_listener);
    }
    int Port() const { return m_nPort; }

private:
    int m_listener = -1;
    int m_nPort = 0;
    std::vector<int> m_fillers;
};
} // namespace

// Compares the whole head, line by line and in order, with what the relay read, then the body byte
// by byte, and last the fields decoded from it. A header the HTTP library adds by itself, such as
// Accept or Expect, would fail the comparison.
TEST_F(RelayTest, RequestOnTheWire)
{
    const QString recipient = QStringLiteral("5551234567@txt.example.net");
    const QStringList headers = {QStringLiteral("Content-Length: %1"), // filled per body
                                 QStringLiteral("Content-Type: application/x-www-form-urlencoded")};
    struct Case
    {
        const char* name;
        QByteArray message;
        QStringList extraHeaders; // repeats of names already present are not sent
    };
    // The large message also ends in characters that need encoding, so a cut or shifted tail is
    // noticed. Among the extra headers, content-type differs from the present name only in case,
    // and X-Split is a new name with a line break in its value; neither it nor Injected may appear
    // in the head.
    const Case cases[] = {
        {"form characters", "50% off & more/less, see you", {}},
        {"body far beyond any buffer", QByteArray(3 * 1024 * 1024, 'm') + " & /%", {}},
        {"repeated names",
         "x",
         {QStringLiteral("content-type: text/plain"), QStringLiteral("Host: evil.example"),
          QStringLiteral("Content-Length: 1"), QStringLiteral("X-Split: a\r\nInjected: 1")}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Raw() holds the earlier cases too; the length of this copy marks where the new request
        // begins.
        const std::string before = relay.Raw();
        const QByteArray body = BuildRelayFormBody(recipient, c.message);
        QStringList lines = BuildRelayHeaders(body);
        lines += c.extraHeaders;

        CCurlHttpSender sender(ShortTimeouts());
        // The text put in beforehand shows that the answer is appended and does not replace what
        // is there.
        QByteArray response = "before:";
        ASSERT_TRUE(Post(sender, body, response, lines));
        EXPECT_EQ(response, "before:OK");

        const std::string raw = relay.Raw().substr(before.size());
        const size_t nHeadEnd = raw.find("\r\n\r\n");
        ASSERT_NE(nHeadEnd, std::string::npos);
        EXPECT_EQ(SplitLines(raw.substr(0, nHeadEnd)),
                  (std::vector<std::string>{
                      "POST /tarnwick/send_email.php HTTP/1.1",
                      "Host: " + Host().toStdString(),
                      std::string("User-Agent: ") + program_invocation_short_name,
                      "Content-Length: " + std::to_string(body.size()),
                      "Content-Type: application/x-www-form-urlencoded",
                  }));
        // The 4 skips the CR LF CR LF that ends the head. EXPECT_TRUE is used because EXPECT_EQ
        // would print both bodies, megabytes of them, on a mismatch.
        EXPECT_TRUE(raw.substr(nHeadEnd + 4) == body.toStdString()) << "body differs";

        // The relay decodes every field back to what was meant.
        EXPECT_EQ(params.size(), 4u);
        EXPECT_EQ(params.find("to_addr")->second, recipient.toStdString());
        EXPECT_EQ(params.find("subject")->second, "-");
        EXPECT_EQ(params.find("headers")->second, "From: " + recipient.toStdString());
        EXPECT_TRUE(params.find("message")->second == c.message.toStdString()) << "message differs";
    }
}

TEST_F(RelayTest, OnlyStatus200Succeeds)
{
    struct Case
    {
        int nStatus;
        const char* body;
        bool bResult; // otherwise the outcome names the status
        const char* response;
    };
    const Case cases[] = {
        {200, "Mail sent", true, "prev|Mail sent"}, {200, "", true, "prev|"},
        {201, "Created", false, "prev|"},           {302, "Moved", false, "prev|"},
        {404, "Not here", false, "prev|"},          {500, "Broken", false, "prev|"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nStatus);
        SetAnswer(
            [&c](const httplib::Request&, httplib::Response& res)
            {
                res.status = c.nStatus;
                if (c.nStatus == 302)
                    res.set_header("Location", "/elsewhere");
                res.set_content(c.body, "text/plain");
            });
        CCurlHttpSender sender(ShortTimeouts());
        QByteArray response = "prev|";
        const QByteArray body = BuildRelayFormBody(QStringLiteral("a@b.example"), "m");
        const std::atomic<bool> bNever{false};
        const SendOutcome outcome =
            sender.SendToMailRelay(BuildRelayHeaders(body), Host(), QString::fromLatin1(RelayPath),
                                   body, response, bNever);
        EXPECT_EQ(outcome.Succeeded(), c.bResult);
        EXPECT_EQ(outcome.failure, c.bResult ? SendFailure::None : SendFailure::ServerAnswered);
        EXPECT_EQ(outcome.nCode, c.bResult ? 0 : c.nStatus);
        EXPECT_EQ(response, c.response);
        EXPECT_EQ(sender.GetLastConnectAttempts(), 1);
    }
    EXPECT_EQ(nElsewhere, 0) << "a redirection was followed";
}

// Nothing listens, or the name does not resolve (the built-in relay host never does): the
// outcome says which.
TEST_F(RelayTest, AnUnreachableRelaySaysWhy)
{
    const struct
    {
        const char* name;
        QString host;
        SendFailure failure;
        int nAttempts;
    } cases[] = {
        {"a closed port, after the retries", QStringLiteral("127.0.0.1:%1").arg(UnusedPort()),
         SendFailure::ConnectionRefused, 1 + RelayTimeouts().nConnectRetries},
        {"a name that does not resolve", QStringLiteral("www.tarnwick.example"),
         SendFailure::CannotResolve, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCurlHttpSender sender(ShortTimeouts());
        QByteArray response;
        const QByteArray body = BuildRelayFormBody(QStringLiteral("a@b.example"), "m");
        const std::atomic<bool> bNever{false};
        EXPECT_EQ(sender
                      .SendToMailRelay(BuildRelayHeaders(body), c.host,
                                       QString::fromLatin1(RelayPath), body, response, bNever)
                      .failure,
                  c.failure);
        EXPECT_EQ(sender.GetLastConnectAttempts(), c.nAttempts);
        EXPECT_TRUE(response.isEmpty());
    }
}

TEST_F(RelayTest, StalledRelay)
{
    struct Case
    {
        const char* name;
        bool bChunkFirst; // a 200 whose body stops after its first chunk
        SendFailure failure;
        const char* response;
    };
    const Case cases[] = {
        {"no answer at all", false, SendFailure::TimedOut, ""},
        {"200, then the body stalls", true, SendFailure::None, "first"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetAnswer(
            [this, &c](const httplib::Request&, httplib::Response& res)
            {
                if (!c.bChunkFirst)
                {
                    Stall();
                    return;
                }
                res.set_chunked_content_provider("text/plain",
                                                 [this](size_t nOffset, httplib::DataSink& sink)
                                                 {
                                                     if (nOffset == 0)
                                                         return sink.write("first", 5);
                                                     Stall();
                                                     return false;
                                                 });
            });
        CCurlHttpSender sender(ShortTimeouts());
        QByteArray response;
        const QByteArray body = BuildRelayFormBody(QStringLiteral("a@b.example"), "m");
        const std::atomic<bool> bNever{false};
        EXPECT_EQ(sender
                      .SendToMailRelay(BuildRelayHeaders(body), Host(),
                                       QString::fromLatin1(RelayPath), body, response, bNever)
                      .failure,
                  c.failure);
        EXPECT_EQ(response, c.response);
        EXPECT_EQ(sender.GetLastConnectAttempts(), 1)
            << "a request that reached the relay was sent again";
    }
}

// Item text never crosses the network in clear.
TEST_F(RelayTest, NonLoopbackHostsGetNoPlainHttp)
{
    // Keep a proxy of the environment out of the way: the address below is this machine's.
    const QByteArray oldNoProxy = qgetenv("no_proxy");
    qputenv("no_proxy", "*");

    // The same loopback relay, named so that it does not read as loopback.
    const QString plain = QStringLiteral("http://2130706433:%1").arg(nPort);
    const QString secure = QStringLiteral("2130706433:%1").arg(nPort);
    const QByteArray body = BuildRelayFormBody(QStringLiteral("a@b.example"), "secret");
    CCurlHttpSender sender(ShortTimeouts());
    QByteArray response;

    const std::atomic<bool> bNever{false};
    EXPECT_EQ(sender
                  .SendToMailRelay(BuildRelayHeaders(body), plain, QString::fromLatin1(RelayPath),
                                   body, response, bNever)
                  .failure,
              SendFailure::RefusedSettings);
    EXPECT_EQ(sender.GetLastConnectAttempts(), 0);
    EXPECT_EQ(relay.Connections(), 0);

    // Without a scheme it is HTTPS: the relay sees a TLS handshake, not the form.
    EXPECT_FALSE(sender.PostToMailRelay(BuildRelayHeaders(body), secure,
                                        QString::fromLatin1(RelayPath), body, response));
    EXPECT_EQ(relay.Connections(), 1);
    const std::string raw = relay.Raw();
    ASSERT_FALSE(raw.empty());
    EXPECT_EQ(raw[0], '\x16') << "not a TLS handshake record";
    EXPECT_EQ(raw.find("secret"), std::string::npos);
    EXPECT_TRUE(response.isEmpty());

    if (oldNoProxy.isNull())
        qunsetenv("no_proxy");
    else
        qputenv("no_proxy", oldNoProxy);
}

// A cancel from another thread ends the request within a fraction of a second, whatever it
// waits for, and nothing is tried again; the program's own time-outs are in force.
TEST_F(RelayTest, CancelEndsTheRequestAtOnce)
{
    CBlockedPort blocked;
    ASSERT_GT(blocked.Port(), 0);
    std::atomic<bool> bArrived{false};
    SetAnswer(
        [this, &bArrived](const httplib::Request&, httplib::Response&)
        {
            bArrived = true;
            Stall();
        });
    enum class When
    {
        Before,
        Connecting,
        WaitingForTheAnswer,
    };
    const struct
    {
        const char* name;
        When when;
        int nPort;
        int nAttempts;
    } cases[] = {
        {"before it begins", When::Before, nPort, 0},
        {"while connecting", When::Connecting, blocked.Port(), 1},
        {"while the relay holds its answer", When::WaitingForTheAnswer, nPort, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::atomic<bool> bCancel{c.when == When::Before};
        std::chrono::steady_clock::time_point tCancel = std::chrono::steady_clock::now();
        std::thread canceller;
        if (c.when != When::Before)
            canceller = std::thread(
                [&]
                {
                    // The connect waits its 10 seconds unless cancelled.
                    const auto tLimit = std::chrono::steady_clock::now() + 10s;
                    if (c.when == When::Connecting)
                        std::this_thread::sleep_for(300ms);
                    else
                        while (!bArrived && std::chrono::steady_clock::now() < tLimit)
                            std::this_thread::sleep_for(1ms);
                    tCancel = std::chrono::steady_clock::now();
                    bCancel = true;
                });
        CCurlHttpSender sender;
        const QByteArray body = BuildRelayFormBody(QStringLiteral("a@b.example"), "m");
        QByteArray response;
        const SendOutcome outcome = sender.SendToMailRelay(
            BuildRelayHeaders(body), QStringLiteral("127.0.0.1:%1").arg(c.nPort),
            QString::fromLatin1(RelayPath), body, response, bCancel);
        const auto tReturned = std::chrono::steady_clock::now();
        if (canceller.joinable())
            canceller.join();
        EXPECT_EQ(outcome.failure, SendFailure::Cancelled);
        EXPECT_LT(tReturned - tCancel, kAtOnce);
        EXPECT_EQ(sender.GetLastConnectAttempts(), c.nAttempts);
        EXPECT_TRUE(response.isEmpty());
    }
    EXPECT_EQ(relay.Connections(), 1);
}

// HTTPS to the relay holds only with a certificate that chains to a trusted one and names the
// host; each case below goes through if either check is switched off.
TEST(RelayTls, TheRelaysCertificateIsChecked)
{
    const CTestCertificate good("Quillkeeper test relay", "IP:127.0.0.1");
    const CTestCertificate otherHost("Quillkeeper test relay elsewhere", "DNS:relay.example.org");
    const CTestCertificate stranger("Someone else", "IP:127.0.0.1");
    ASSERT_TRUE(good.IsValid() && otherHost.IsValid() && stranger.IsValid());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    const struct
    {
        const char* name;
        const CTestCertificate& served;
        const CTestCertificate* trusted; // null: the system's store
        bool bResult;
    } cases[] = {
        {"self-signed, known to nobody", good, nullptr, false},
        {"trusted and for this host", good, &good, true},
        {"trusted, but for another host name", otherHost, &otherHost, false},
        {"for this host, but not trusted", good, &stranger, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTlsRelay relay(c.served);
        const int nPort = relay.Start();
        ASSERT_GT(nPort, 0);
        CCurlHttpSender sender(ShortTimeouts());
        if (c.trusted)
        {
            const QString strCaFile = dir.filePath(QStringLiteral("trusted.pem"));
            ASSERT_TRUE(c.trusted->WritePem(strCaFile));
            sender.SetCaFile(strCaFile);
        }
        const QByteArray body = BuildRelayFormBody(QStringLiteral("a@b.example"), "secret");
        QByteArray response;
        const std::atomic<bool> bNever{false};
        const SendOutcome outcome = sender.SendToMailRelay(
            BuildRelayHeaders(body), QStringLiteral("https://127.0.0.1:%1").arg(nPort),
            QString::fromLatin1(RelayPath), body, response, bNever);
        EXPECT_EQ(outcome.failure,
                  c.bResult ? SendFailure::None : SendFailure::CertificateNotTrusted);
        EXPECT_EQ(relay.nRequests, c.bResult ? 1 : 0);
        EXPECT_EQ(response, c.bResult ? "OK" : "");
        EXPECT_EQ(sender.GetLastConnectAttempts(), 1);
    }
}

TEST(HttpSenderSeam, InstalledSenderTakesTheRequest)
{
    struct CFakeSender : CHttpSender
    {
        QString host;
        SendOutcome SendToMailRelay(const QStringList&, const QString& strHost, const QString&,
                                    const QByteArray&, QByteArray& response,
                                    const std::atomic<bool>&) override
        {
            host = strHost;
            response += "fake";
            return {};
        }
    } fake;
    {
        CScopedHttpSender scoped(fake);
        QByteArray response;
        EXPECT_TRUE(PostToMailRelay({}, QStringLiteral("h"), QString::fromLatin1(RelayPath), "b",
                                    response));
        EXPECT_EQ(response, "fake");
        EXPECT_EQ(fake.host, QStringLiteral("h"));
    }
    EXPECT_NE(dynamic_cast<CCurlHttpSender*>(&CurrentHttpSender()), nullptr);
}

// The mail to the user's own mail server, against a real SMTP server on the loopback interface
// (aiosmtpd) with STARTTLS or TLS, a log-in, and a certificate of the test's own.
#include "MailParts.h"
#include "SmtpTestServer.h"
#include "TestCertificate.h"
#include "TestNetwork.h"

#include "textme/MailMessage.h"
#include "textme/MailServer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace
{
using namespace std::chrono_literals;
using Security = CSmtpTestServer::Security;

// 2026-03-14 09:26:53 in Berlin.
constexpr Timestamp kMarch = 1773476813;
const QString kFrom = QStringLiteral("me@example.org");
const QString kTo = QStringLiteral("5551234567@vtext.com");
const QString kUser = QStringLiteral("me@example.org");
// A letter outside ASCII, a space, "=" and ":" bring into the log-in cases the characters that an
// encoding or a separator could spoil.
const QString kPassword = QStringLiteral("p\u00e4ss w=rd:1");

// A server that asks for the test's log-in, offering one mechanism alone when one is named.
CSmtpTestServer::Options WithLogin(Security security, const char* pszMechanism = "")
{
    // Every log-in server starts from these settings; a test that wants a refusal changes one of
    // them afterwards.
    CSmtpTestServer::Options options;
    options.security = security;
    options.strUser = kUser;
    options.strPassword = kPassword;
    options.strOnlyMechanism = QString::fromLatin1(pszMechanism);
    return options;
}

MailSecurity ClientSecurity(Security security)
{
    // Translates what the server is set up to offer into what the client is told to ask for, so
    // that a test can name both with one value. None leaves the switch and takes the return at the
    // end.
    switch (security)
    {
    case Security::StartTls:
        return MailSecurity::StartTls;
    case Security::Tls:
        return MailSecurity::Tls;
    case Security::None:
        break;
    }
    return MailSecurity::None;
}

MailServer ServerAt(int nPort, MailSecurity security, const QString& strUser = kUser)
{
    // The host is the address that the fixture's certificate is made out to, so the name check
    // passes unless a test brings another certificate. No key is pinned here; a test that needs a
    // pin adds it to the result.
    MailServer server;
    server.strHost = QStringLiteral("127.0.0.1");
    server.nPort = nPort;
    server.security = security;
    server.strUser = strUser;
    return server;
}

QByteArray TestMail(const QByteArray& message = "Gym/Password: s3cr\xc3\xa9t /Bring\r\ntowel")
{
    // The date and the id are fixed, so the same message gives the same mail each time. The
    // default message has a non-ASCII letter and a line break.
    return BuildTextMeMail(kFrom, kTo, message, kMarch, "0123abcd");
}

// The test's certificate for 127.0.0.1, and a file that trusts it.
struct MailServerTest : ::testing::Test
{
    // The name after "IP:" has to agree with the host in ServerAt(), or the sends that should
    // succeed would fail on the name.
    CTestCertificate certificate{"Quillkeeper test mail server", "IP:127.0.0.1"};
    QTemporaryDir dir;
    QString strTrusted;

    // A fatal failure here keeps the test body from running, so the tests can rely on a valid
    // certificate and a written file.
    void SetUp() override
    {
        ASSERT_TRUE(certificate.IsValid());
        ASSERT_TRUE(dir.isValid());
        // Lies in the temporary directory and goes with it when the fixture is destroyed.
        strTrusted = dir.filePath(QStringLiteral("trusted.pem"));
        ASSERT_TRUE(certificate.WritePem(strTrusted));
    }

    CCurlMailSender TrustingSender() const
    {
        // A new sender for each call, with short time-outs and the test's certificate as its CA
        // file. Tests about distrust build their own sender without that file.
        CCurlMailSender sender(ShortTimeouts());
        sender.SetCaFile(strTrusted);
        return sender;
    }
};

} // namespace

// Sends one mail over each kind of connection and compares what the server took in with what was
// handed over, first as bytes and then field by field.
TEST_F(MailServerTest, TheMailArrivesAsSent)
{
    const struct
    {
        const char* name;
        Security security;
        const char* mechanism;
        QString user;
    } cases[] = {
        {"STARTTLS, AUTH PLAIN", Security::StartTls, "PLAIN", kUser},
        {"STARTTLS, AUTH LOGIN", Security::StartTls, "LOGIN", kUser},
        {"TLS from the start", Security::Tls, "", kUser},
        {"plain, on this machine, no log-in", Security::None, "", {}},
    };
    // Each part strains a different step: "=" and the accented letter must be escaped, 200 times
    // "x" forces soft line breaks, and the space at the end must not stand bare. The line with a
    // single dot is what ends the data in SMTP, so the mail would be cut there if the transfer did
    // not double the dot.
    const QByteArray message = "Gym/Next Due: 2026-Apr-23/Password: s3=cr\xc3\xa9t /" +
                               QByteArray(200, 'x') + "\r\n.\r\nBring towel ";
    const QByteArray mail = BuildTextMeMail(kFrom, kTo, message, kMarch, "0123abcd");
    // An empty result would mean the mail was refused when it was built, and the cases below would
    // then say nothing about sending.
    ASSERT_FALSE(mail.isEmpty());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CSmtpTestServer::Options options;
        options.security = c.security;
        options.strUser = c.user;
        options.strPassword = kPassword;
        options.strOnlyMechanism = QString::fromLatin1(c.mechanism);
        // A server without TLS gets no certificate.
        const CSmtpTestServer smtp(options, c.security == Security::None ? nullptr : &certificate);
        ASSERT_GT(smtp.Port(), 0);

        CCurlMailSender sender = TrustingSender();
        // The cancel flag that SendMail() takes; it stays false in the tests that are not about
        // cancelling.
        const std::atomic<bool> bNever{false};
        const SendOutcome outcome =
            sender.SendMail(ServerAt(smtp.Port(), ClientSecurity(c.security), c.user), kPassword,
                            kFrom, kTo, mail, bNever);
        EXPECT_EQ(outcome.failure, SendFailure::None) << outcome.strDetail.toStdString();
        EXPECT_EQ(sender.GetLastConnectAttempts(), 1);

        // The server may note the mail a little after the client has its answer. This is fatal on
        // failure because at(0) below needs an entry.
        ASSERT_TRUE(smtp.WaitForMails(1));
        const CSmtpTestServer::Mail received = smtp.Mails().at(0);
        EXPECT_EQ(received.strFrom, kFrom);
        EXPECT_EQ(received.recipients, QStringList{kTo});
        // For the case without a log-in both sides of this are empty.
        EXPECT_EQ(received.strLogin, c.user);
        EXPECT_EQ(received.bTls, c.security != Security::None);
        // Byte for byte, so any doubled dots must have been undone on the server's side.
        EXPECT_TRUE(received.data == mail) << "the mail changed on its way";

        const CParsedMail parsed = ParseMail(received.data);
        ASSERT_TRUE(parsed.bWellFormed);
        EXPECT_EQ(parsed.Header("From"), "<" + kFrom.toLatin1() + ">");
        EXPECT_EQ(parsed.Header("To"), "<" + kTo.toLatin1() + ">");
        EXPECT_EQ(parsed.Header("Subject"), "-");
        EXPECT_EQ(parsed.Header("Date"), "Sat, 14 Mar 2026 09:26:53 +0100");
        EXPECT_EQ(parsed.Header("Content-Type"), "text/plain; charset=UTF-8");
        EXPECT_EQ(parsed.Header("Content-Transfer-Encoding"), "quoted-printable");
        // The last CR LF belongs to the mail and not to the message, so it is taken off before
        // decoding.
        EXPECT_EQ(DecodeQuotedPrintable(parsed.body.chopped(2)), message);
        // The log-in password differs from the text after "Password:" in the message, so finding
        // it here would mean that it had leaked into the mail.
        EXPECT_FALSE(received.data.contains(kPassword.toUtf8()));
    }
}

TEST_F(MailServerTest, ARefusalSaysWhatWasRefused)
{
    // Each of these differs from a working server in a single setting, so the failure reported can
    // be traced to that one refusal.
    CSmtpTestServer::Options refusingSender = WithLogin(Security::StartTls);
    refusingSender.strRefuseSender = kFrom;
    CSmtpTestServer::Options refusingRecipient = WithLogin(Security::StartTls);
    refusingRecipient.strRefuseRecipient = kTo;
    CSmtpTestServer::Options refusingMail = WithLogin(Security::StartTls);
    refusingMail.bRefuseMail = true;
    // Offers no TLS while the client below asks for STARTTLS in every case. The send must then
    // fail and not go on in the clear with the password.
    CSmtpTestServer::Options plain;
    plain.security = Security::None;
    const struct
    {
        const char* name;
        CSmtpTestServer::Options options;
        QString user;
        QString password;
        SendFailure failure;
        long nCode; // 0: none asked for
    } cases[] = {
        {"a wrong password, AUTH PLAIN", WithLogin(Security::StartTls, "PLAIN"), kUser, "wrong",
         SendFailure::LoginRefused, 535},
        {"a wrong password, AUTH LOGIN", WithLogin(Security::StartTls, "LOGIN"), kUser, "wrong",
         SendFailure::LoginRefused, 535},
        {"a log-in asked, none given",
         WithLogin(Security::StartTls),
         {},
         {},
         SendFailure::LoginRefused,
         530},
        {"the sender refused", refusingSender, kUser, kPassword, SendFailure::SenderRefused, 553},
        {"the recipient refused", refusingRecipient, kUser, kPassword,
         SendFailure::RecipientRefused, 550},
        {"the mail refused", refusingMail, kUser, kPassword, SendFailure::ServerAnswered, 554},
        {"STARTTLS asked, not offered", plain, kUser, kPassword, SendFailure::TlsNotOffered, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The certificate is one the sender trusts, so the cases with TLS get past the handshake
        // and fail at the step they are about.
        const CSmtpTestServer smtp(c.options,
                                   c.options.security == Security::None ? nullptr : &certificate);
        ASSERT_GT(smtp.Port(), 0);
        CCurlMailSender sender = TrustingSender();
        const std::atomic<bool> bNever{false};
        const SendOutcome outcome =
            sender.SendMail(ServerAt(smtp.Port(), MailSecurity::StartTls, c.user), c.password,
                            kFrom, kTo, TestMail(), bNever);
        EXPECT_EQ(outcome.failure, c.failure) << outcome.strDetail.toStdString();
        // When STARTTLS is missing it is the client that gives up, so the table asks for no reply
        // code there.
        if (c.nCode != 0)
        {
            EXPECT_EQ(outcome.nCode, c.nCode);
        }
        // Only a failure to connect is worth another try. A server that has answered with a
        // refusal is not asked again.
        EXPECT_EQ(sender.GetLastConnectAttempts(), 1) << "a refused mail was sent again";
        // The certificate is handed back when it was not trusted, which is not the reason for any
        // of these failures.
        EXPECT_TRUE(outcome.peerCertificate.isEmpty());
        // Every string contains the empty one, so without this test the case with no password
        // would fail.
        if (!c.password.isEmpty())
        {
            EXPECT_FALSE(outcome.strDetail.contains(c.password)) << "the password is in the reason";
        }
        // That nothing arrives cannot be waited for, so a stray mail gets a moment to show up
        // before the list is checked.
        std::this_thread::sleep_for(50ms);
        EXPECT_TRUE(smtp.Mails().empty());
    }
}

TEST_F(MailServerTest, AFailureToConnectSaysWhy)
{
    // One mute server serves the whole test; the case that times out connects to its port.
    const CMuteServer mute;
    ASSERT_GT(mute.Port(), 0);
    // Only the refused connection is tried again, once and then as often as nConnectRetries says;
    // an unknown name and a silent server get one attempt. The count is read from RelayTimeouts()
    // while the sender runs with ShortTimeouts(), so both must hold the same number of retries.
    const struct
    {
        const char* name;
        QString host;
        int nPort;
        SendFailure failure;
        int nAttempts;
    } cases[] = {
        {"a name that does not resolve", "mail.quillkeeper.invalid", 587,
         SendFailure::CannotResolve, 1},
        {"nothing listens", "127.0.0.1", UnusedPort(), SendFailure::ConnectionRefused,
         1 + RelayTimeouts().nConnectRetries},
        {"a server that never greets", "127.0.0.1", mute.Port(), SendFailure::TimedOut, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCurlMailSender sender = TrustingSender();
        MailServer server = ServerAt(c.nPort, MailSecurity::StartTls);
        // Replaces the loopback address that ServerAt() filled in, which matters for the name that
        // does not resolve.
        server.strHost = c.host;
        const std::atomic<bool> bNever{false};
        const auto tStart = std::chrono::steady_clock::now();
        const SendOutcome outcome =
            sender.SendMail(server, kPassword, kFrom, kTo, TestMail(), bNever);
        EXPECT_EQ(outcome.failure, c.failure) << outcome.strDetail.toStdString();
        EXPECT_EQ(sender.GetLastConnectAttempts(), c.nAttempts);
        // Within the connect time-out: the program's own would be ten seconds.
        EXPECT_LT(std::chrono::steady_clock::now() - tStart, 5s);
    }
}

// A certificate that does not chain to a trusted one fails with that reason and shows what was
// offered; once the user trusts that certificate's key for the server, it goes through, and a
// certificate with another key fails again.
TEST_F(MailServerTest, ACertificateIsTrustedByItsKeyOnlyWhenTheUserSaysSo)
{
    // The first shares the fixture certificate's names but has a key of its own; the second is
    // made out to a host that is not 127.0.0.1. Each therefore fails for one reason only.
    const CTestCertificate otherKey("Quillkeeper test mail server", "IP:127.0.0.1");
    const CTestCertificate otherName("Quillkeeper test mail server", "DNS:mail.example.org");
    ASSERT_TRUE(otherKey.IsValid() && otherName.IsValid());
    for (const Security security : {Security::StartTls, Security::Tls})
    {
        SCOPED_TRACE(security == Security::Tls ? "TLS" : "STARTTLS");
        const CSmtpTestServer::Options options = WithLogin(security);
        const std::atomic<bool> bNever{false};
        // No CA file is set, so the test's certificates are unknown to this sender and only a pin
        // can let them through. The pin travels with the server settings and not with the sender,
        // which is why one sender can serve both blocks below.
        CCurlMailSender systemTrust(ShortTimeouts());

        // Known to nobody.
        QByteArray pin;
        {
            const CSmtpTestServer smtp(options, &certificate);
            ASSERT_GT(smtp.Port(), 0);
            MailServer server = ServerAt(smtp.Port(), ClientSecurity(security));
            const SendOutcome refused =
                systemTrust.SendMail(server, kPassword, kFrom, kTo, TestMail(), bNever);
            // Fatal on failure, because the pin below is made from the certificate this refusal
            // hands back.
            ASSERT_EQ(refused.failure, SendFailure::CertificateNotTrusted);
            EXPECT_EQ(refused.peerCertificate, certificate.Der());
            // Distrust is not retried either.
            EXPECT_EQ(systemTrust.GetLastConnectAttempts(), 1);

            // Trusted by its key.
            pin = PublicKeyPin(refused.peerCertificate);
            // This prefix followed by a Base64 digest is the form libcurl takes for a pinned
            // public key.
            ASSERT_TRUE(pin.startsWith("sha256//"));
            server.pinnedKey = pin;
            const SendOutcome sent =
                systemTrust.SendMail(server, kPassword, kFrom, kTo, TestMail(), bNever);
            EXPECT_EQ(sent.failure, SendFailure::None) << sent.strDetail.toStdString();
            ASSERT_TRUE(smtp.WaitForMails(1));
            // Two sends were made and one mail is there, so the refused one stopped before any
            // mail was handed over.
            EXPECT_EQ(smtp.Mails().size(), 1u) << "the refused send reached the server";
        }
        // The same server with another key: the pin no longer holds.
        {
            // The names in the certificate are the same as before, so nothing but the key can make
            // the old pin fail.
            const CSmtpTestServer smtp(options, &otherKey);
            ASSERT_GT(smtp.Port(), 0);
            MailServer server = ServerAt(smtp.Port(), ClientSecurity(security));
            server.pinnedKey = pin;
            const SendOutcome refused =
                systemTrust.SendMail(server, kPassword, kFrom, kTo, TestMail(), bNever);
            EXPECT_EQ(refused.failure, SendFailure::CertificateNotTrusted);
            // The new certificate is handed back and not the one pinned earlier, so what can be
            // shown to the user is what the server offers now.
            EXPECT_EQ(refused.peerCertificate, otherKey.Der());
            std::this_thread::sleep_for(50ms);
            EXPECT_TRUE(smtp.Mails().empty());
        }
        // Trusted as a certificate, but for another name.
        {
            const CSmtpTestServer smtp(options, &otherName);
            ASSERT_GT(smtp.Port(), 0);
            // This sender does trust the certificate, through its own CA file, and no key is
            // pinned. What remains to refuse is the name: mail.example.org against the address
            // 127.0.0.1.
            CCurlMailSender sender(ShortTimeouts());
            const QString strOther = dir.filePath(QStringLiteral("other.pem"));
            ASSERT_TRUE(otherName.WritePem(strOther));
            sender.SetCaFile(strOther);
            const SendOutcome refused =
                sender.SendMail(ServerAt(smtp.Port(), ClientSecurity(security)), kPassword, kFrom,
                                kTo, TestMail(), bNever);
            EXPECT_EQ(refused.failure, SendFailure::CertificateNotTrusted);
            EXPECT_EQ(refused.peerCertificate, otherName.Der());
        }
    }
}

TEST_F(MailServerTest, ThePinAndTheFingerprintAreTheCertificates)
{
    // Worked out here with OpenSSL itself, as a second opinion.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int nDigest = 0;
    ASSERT_EQ(X509_digest(certificate.Cert(), EVP_sha256(), digest, &nDigest), 1);
    // Copies the digest out of the buffer, which the second digest below overwrites.
    const QByteArray sha256(reinterpret_cast<const char*>(digest), static_cast<int>(nDigest));
    EXPECT_EQ(CertificateFingerprint(certificate.Der()),
              QString::fromLatin1(sha256.toHex(':').toUpper()));
    // 32 bytes give 64 hexadecimal digits with 31 colons between them: 95 characters, which is 32
    // * 3 - 1.
    EXPECT_EQ(CertificateFingerprint(certificate.Der()).size(), 32 * 3 - 1);

    ASSERT_EQ(X509_pubkey_digest(certificate.Cert(), EVP_sha256(), digest, &nDigest), 1);
    // X509_pubkey_digest hashes the key's bits alone; the pin is over the whole
    // SubjectPublicKeyInfo, so the two differ, and each is the same for the same key.
    const QByteArray pin = PublicKeyPin(certificate.Der());
    EXPECT_NE(pin, "sha256//" +
                       QByteArray(reinterpret_cast<const char*>(digest), static_cast<int>(nDigest))
                           .toBase64());
    // "sha256//" takes 8 characters; what follows must decode to the 32 bytes of a SHA-256 digest.
    EXPECT_EQ(QByteArray::fromBase64(pin.mid(8)).size(), 32);
    EXPECT_TRUE(PublicKeyPin("not a certificate").isEmpty());
    // A certificate short of its last byte must give no pin at all, not the pin of whatever could
    // still be read.
    EXPECT_TRUE(PublicKeyPin(certificate.Der().chopped(1)).isEmpty());
}

// A cancel from another thread ends the send within a fraction of a second while the server
// holds its greeting, and nothing is tried again.
TEST_F(MailServerTest, CancelEndsTheSendAtOnce)
{
    const CMuteServer mute;
    ASSERT_GT(mute.Port(), 0);
    // With the flag set beforehand no connection may be tried at all. Otherwise the send is
    // already waiting for the greeting when the flag changes.
    for (const bool bBefore : {true, false})
    {
        SCOPED_TRACE(bBefore ? "before it begins" : "while the server says nothing");
        std::atomic<bool> bCancel{bBefore};
        // For a cancel set beforehand the time counts from here; otherwise the other thread
        // overwrites it.
        auto tCancel = std::chrono::steady_clock::now();
        std::thread canceller;
        if (!bBefore)
            canceller = std::thread(
                [&]
                {
                    std::this_thread::sleep_for(300ms);
                    // Taken before the flag is set, so the whole reaction falls into the measured
                    // time. In the other order the send could see the flag first and the delay
                    // would look shorter than it was.
                    tCancel = std::chrono::steady_clock::now();
                    bCancel = true;
                });
        // The short time-outs of the other tests could end the send by themselves and pass for a
        // cancel.
        CCurlMailSender sender; // the program's own time-outs
        const SendOutcome outcome = sender.SendMail(ServerAt(mute.Port(), MailSecurity::StartTls),
                                                    kPassword, kFrom, kTo, TestMail(), bCancel);
        // Taken before the join, so waiting for the other thread is not counted. tCancel is a
        // plain variable and may be read only after that join.
        const auto tReturned = std::chrono::steady_clock::now();
        if (canceller.joinable())
            canceller.join();
        EXPECT_EQ(outcome.failure, SendFailure::Cancelled);
        EXPECT_LT(tReturned - tCancel, 500ms);
        // One attempt and no more: a cancelled send must not count as a failed connection to be
        // tried again.
        EXPECT_EQ(sender.GetLastConnectAttempts(), bBefore ? 0 : 1);
    }
}

TEST(MailServer, OnlyAPlainHostAndTlsOffThisMachine)
{
    // Port 0 stands for the usual one of the chosen security: 587 for STARTTLS, 465 for TLS, 25
    // for none. Spaces around the host are dropped, and an IPv6 address is put in brackets once,
    // whether or not it came with them. Without TLS only this machine is accepted, by name or
    // loopback address. A port, path, user or line break inside the host is refused, as are ports
    // below 0 or above 65535.
    const struct
    {
        const char* host;
        int nPort;
        MailSecurity security;
        const char* url; // empty: refused
    } cases[] = {
        {"smtp.example.org", 0, MailSecurity::StartTls, "smtp://smtp.example.org:587"},
        {"smtp.example.org", 0, MailSecurity::Tls, "smtps://smtp.example.org:465"},
        {" smtp.example.org ", 2525, MailSecurity::StartTls, "smtp://smtp.example.org:2525"},
        {"192.0.2.7", 465, MailSecurity::Tls, "smtps://192.0.2.7:465"},
        {"2001:db8::7", 587, MailSecurity::StartTls, "smtp://[2001:db8::7]:587"},
        {"127.0.0.1", 0, MailSecurity::None, "smtp://127.0.0.1:25"},
        {"localhost", 1025, MailSecurity::None, "smtp://localhost:1025"},
        {"::1", 25, MailSecurity::None, "smtp://[::1]:25"},
        {"[::1]", 25, MailSecurity::None, "smtp://[::1]:25"},
        {"smtp.example.org", 25, MailSecurity::None, ""},
        {"2130706433", 25, MailSecurity::None, ""},
        {"smtp.example.org:25", 0, MailSecurity::StartTls, ""},
        {"smtp.example.org/x", 0, MailSecurity::StartTls, ""},
        {"me@smtp.example.org", 0, MailSecurity::StartTls, ""},
        {"smtp.example.org\r\nRCPT", 0, MailSecurity::StartTls, ""},
        {"smtp.ex\xc3\xa4mple.org", 0, MailSecurity::StartTls, ""},
        {"2001:db8::zz", 0, MailSecurity::StartTls, ""},
        {"", 0, MailSecurity::StartTls, ""},
        {"smtp.example.org", 65536, MailSecurity::StartTls, ""},
        {"smtp.example.org", -1, MailSecurity::StartTls, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.host);
        MailServer server;
        server.strHost = QString::fromUtf8(c.host);
        server.nPort = c.nPort;
        server.security = c.security;
        EXPECT_EQ(MakeMailServerUrl(server), c.url);
        // The accepted settings are checked by their URL alone, since sending would try to reach
        // the hosts they name.
        if (*c.url)
            continue;
        // Refused before anything is sent.
        CCurlMailSender sender;
        const std::atomic<bool> bNever{false};
        EXPECT_EQ(sender.SendMail(server, kPassword, kFrom, kTo, TestMail(), bNever).failure,
                  SendFailure::RefusedSettings);
        // Zero attempts shows that the refusal came from the settings and not from a connection
        // that failed.
        EXPECT_EQ(sender.GetLastConnectAttempts(), 0);
    }
    // Addresses that are not plain ones are refused the same way.
    CCurlMailSender sender;
    const std::atomic<bool> bNever{false};
    // These settings are acceptable in themselves: this machine, no TLS, no log-in. If an address
    // slipped through, the closed port would give a failure to connect and not RefusedSettings.
    const MailServer local = ServerAt(UnusedPort(), MailSecurity::None, {});
    for (const auto& [from, to] : {std::pair{kFrom, QStringLiteral("a@b.org>\r\nRCPT TO:<c@d.org")},
                                   std::pair{QStringLiteral("x\r\n@b.org"), kTo}})
        EXPECT_EQ(sender.SendMail(local, {}, from, to, TestMail(), bNever).failure,
                  SendFailure::RefusedSettings);
    EXPECT_EQ(sender.GetLastConnectAttempts(), 0);
}

TEST(MailSenderSeam, InstalledSenderTakesTheMail)
{
    // Keeps the recipient and reports success through a default SendOutcome, so the test can tell
    // that the call came here without any network.
    struct CFakeSender : CMailSender
    {
        QString to;
        SendOutcome SendMail(const MailServer&, const QString&, const QString&,
                             const QString& strTo, const QByteArray&,
                             const std::atomic<bool>&) override
        {
            to = strTo;
            return {};
        }
    } fake;
    {
        // The fake is declared outside this block and so outlives its installation.
        const CScopedMailSender scoped(fake);
        const std::atomic<bool> bNever{false};
        // The server settings are empty, which the real sender would refuse; success therefore
        // shows that the fake was called.
        EXPECT_TRUE(CurrentMailSender().SendMail({}, {}, kFrom, kTo, "m", bNever).Succeeded());
        EXPECT_EQ(fake.to, kTo);
    }
    // Once the scope has ended the real sender is current again. The cast gives null for a sender
    // of any other type.
    EXPECT_NE(dynamic_cast<CCurlMailSender*>(&CurrentMailSender()), nullptr);
}

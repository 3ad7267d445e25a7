/*
 * Runs a Python SMTP server as a child process and reads back what it took in. The constructor
 * turns the options into command-line arguments, puts the certificate and key into a temporary
 * directory, starts the process and learns the port from a line it prints. Mails come back as
 * numbered JSON files in that same directory, loaded afresh on each call, so nothing is cached
 * here. The second, much smaller server only binds and listens on a loopback port. For both, port
 * 0 means that the set-up failed.
 */
#include "SmtpTestServer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <arpa/inet.h>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

QString SystemPython()
{
    return QStringLiteral(QK_SYSTEM_PYTHON);
}

CSmtpTestServer::CSmtpTestServer(const Options& options, const CTestCertificate* pCertificate)
{
    // An early return leaves m_nPort at 0, which is how the caller learns that no server is there.
    if (!m_dir.isValid())
        return;
    QStringList args{QStringLiteral(QK_SMTP_TEST_SERVER), QStringLiteral("--mail-dir"),
                     m_dir.filePath(QStringLiteral("mail"))};
    QDir(m_dir.path()).mkdir(QStringLiteral("mail"));
    switch (options.security)
    {
    case Security::StartTls:
        args << QStringLiteral("--security") << QStringLiteral("starttls");
        break;
    case Security::Tls:
        args << QStringLiteral("--security") << QStringLiteral("tls");
        break;
    case Security::None:
        args << QStringLiteral("--security") << QStringLiteral("none");
        break;
    }
    if (pCertificate)
    {
        const QString strCert = m_dir.filePath(QStringLiteral("cert.pem"));
        const QString strKey = m_dir.filePath(QStringLiteral("key.pem"));
        // Both files are written before the process starts, since it is given only their paths.
        if (!pCertificate->WritePem(strCert) || !pCertificate->WriteKeyPem(strKey))
            return;
        args << QStringLiteral("--cert") << strCert << QStringLiteral("--key") << strKey;
    }
    // The pairs refer to the strings in options without copying them; an empty string adds no
    // argument.
    const std::pair<const char*, const QString&> values[] = {
        {"--user", options.strUser},
        {"--password", options.strPassword},
        {"--only-mechanism", options.strOnlyMechanism},
        {"--refuse-sender", options.strRefuseSender},
        {"--refuse-recipient", options.strRefuseRecipient},
    };
    for (const auto& [pszOption, value] : values)
        if (!value.isEmpty())
            args << QString::fromLatin1(pszOption) << value;
    if (options.bRefuseMail)
        args << QStringLiteral("--refuse-mail");

    if (!m_process.Start(SystemPython(), args))
    {
        std::fprintf(stderr, "could not start %s\n", QK_SYSTEM_PYTHON);
        return;
    }
    const QByteArray line = m_process.ReadLine(std::chrono::seconds(20));
    // "PORT 2525" gives 2525: the number begins after the five characters of the prefix.
    if (line.startsWith("PORT "))
        m_nPort = line.mid(5).toInt();
    else
        std::fprintf(stderr, "the SMTP test server did not start (is python3-aiosmtpd there?)\n");
}

CSmtpTestServer::~CSmtpTestServer() = default;

std::vector<CSmtpTestServer::Mail> CSmtpTestServer::Mails() const
{
    std::vector<Mail> mails;
    const QDir dir(m_dir.filePath(QStringLiteral("mail")));
    // Counting starts at 1 and the first file that cannot be opened ends the list, so the numbers
    // must have no gap.
    for (int n = 1;; ++n)
    {
        QFile file(dir.filePath(QStringLiteral("%1.json").arg(n)));
        if (!file.open(QIODevice::ReadOnly))
            break;
        const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
        Mail mail;
        mail.strFrom = o.value(QStringLiteral("mail_from")).toString();
        for (const QJsonValue& r : o.value(QStringLiteral("rcpt_tos")).toArray())
            mail.recipients << r.toString();
        mail.strLogin = o.value(QStringLiteral("login")).toString();
        mail.bTls = o.value(QStringLiteral("tls")).toBool();
        mail.data = QByteArray::fromBase64(o.value(QStringLiteral("data")).toString().toLatin1());
        mails.push_back(mail);
    }
    return mails;
}

// Polls by reading the mail files again every 10 ms. The count comes before the deadline check, so
// mails already there succeed even with a limit of zero.
bool CSmtpTestServer::WaitForMails(size_t n, std::chrono::milliseconds limit) const
{
    const auto tEnd = std::chrono::steady_clock::now() + limit;
    while (Mails().size() < n)
    {
        if (std::chrono::steady_clock::now() > tEnd)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

CMuteServer::CMuteServer()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The zeroed sin_port asks the system for a free port; getsockname below reads back which one
    // it chose.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t nLen = sizeof addr;
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::listen(m_listener, 16) == 0 &&
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &nLen) == 0)
        m_nPort = ntohs(addr.sin_port);
}

CMuteServer::~CMuteServer()
{
    ::close(m_listener);
}

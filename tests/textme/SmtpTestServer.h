#pragma once

#include "ChildProcess.h"
#include "TestCertificate.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <optional>
#include <vector>

// A real SMTP server on the loopback interface (aiosmtpd, SmtpTestServer.py, run by Debian's
// python3), started by the test on a port the system picks, with a certificate of the test's.
class CSmtpTestServer
{
public:
    enum class Security
    {
        StartTls,
        Tls,
        None,
    };
    struct Options
    {
        Security security = Security::StartTls;
        QString strUser;          // empty: no log-in asked
        QString strPassword;      // the one it takes
        QString strOnlyMechanism; // "LOGIN" or "PLAIN": that one alone offered
        QString strRefuseSender;
        QString strRefuseRecipient;
        bool bRefuseMail = false; // refuses every mail after DATA
    };
    // What the server took in.
    struct Mail
    {
        QString strFrom;
        QStringList recipients;
        QString strLogin;
        bool bTls = false;
        QByteArray data; // the mail's bytes as they arrived
    };

    // Serves the certificate given (or none, for plain SMTP).
    CSmtpTestServer(const Options& options, const CTestCertificate* pCertificate);
    ~CSmtpTestServer();
    CSmtpTestServer(const CSmtpTestServer&) = delete;
    CSmtpTestServer& operator=(const CSmtpTestServer&) = delete;

    // The port, or 0 when the server did not start (why is on standard error).
    int Port() const { return m_nPort; }
    // The mails taken so far, in order.
    std::vector<Mail> Mails() const;
    // Waits until n mails were taken; false when they did not come in time.
    bool WaitForMails(size_t n, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

private:
    QTemporaryDir m_dir;
    CChildProcess m_process;
    int m_nPort = 0;
};

// A port whose connections the kernel completes but nobody serves: a server that took the
// connection and never says a word.
class CMuteServer
{
public:
    CMuteServer();
    ~CMuteServer();
    CMuteServer(const CMuteServer&) = delete;
    CMuteServer& operator=(const CMuteServer&) = delete;
    int Port() const { return m_nPort; }

private:
    int m_listener = -1;
    int m_nPort = 0;
};

// The Python interpreter that sees Debian's python3-* packages.
QString SystemPython();

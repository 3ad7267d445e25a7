// Text Me through the user's own mail server, from the window: the option dialog with the
// password in the desktop's real keyring (gnome-keyring on a bus of the test's), a real SMTP
// server on loopback (aiosmtpd) with STARTTLS and a log-in, the reason of a failure under
// "Fail...", the trust of a certificate, and Cancel.
#include "MainWindowFixture.h"
#include "TextMeFixture.h"
#include "tests/app/TestKeyring.h"
#include "tests/textme/LoopbackServer.h"
#include "tests/textme/MailParts.h"
#include "tests/textme/SmtpTestServer.h"

#include "ui/TextMeOptionDlg.h"
#include "ui/TextMeSend.h"

#include "app/MailPassword.h"
#include "textme/MailServer.h"
#include "textme/RelayRequest.h"
#include "textme/TextMeMessage.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>

#include <httplib.h>

#include <chrono>
#include <optional>
#include <set>

namespace
{
using namespace std::chrono_literals;
using Security = CSmtpTestServer::Security;

// Most tests store this as the e-mail address with mode 1, so it has to turn up unchanged in the
// confirmation, in the SMTP envelope and in the To header.
const QString kRecipient = QStringLiteral("you@example.org");

// A server that takes mail after that log-in alone.
CSmtpTestServer::Options Login(const QString& strUser, const QString& strPassword,
                               Security security = Security::StartTls)
{
    // The default, STARTTLS, goes with security 1, which UseMailServer() stores by default. A
    // server started with Security::Tls needs security 0, the first choice in the dialog.
    CSmtpTestServer::Options options;
    options.security = security;
    options.strUser = strUser;
    options.strPassword = strPassword;
    return options;
}

} // namespace

class TextMeMailServerTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in here makes gtest skip the test body, so the tests can rely on the
        // keyring and the certificate without checking them again.
        MainWindowTest::SetUp();
        ASSERT_TRUE(CTestKeyring::StartKeyring());
        ASSERT_TRUE(m_certificate.IsValid());
        // The certificate goes to a file because the sender takes its trusted certificates by
        // path. The sender is already installed by now, and the path is set before any test body
        // can send.
        m_strTrusted = m_dir.filePath(QStringLiteral("trusted.pem"));
        ASSERT_TRUE(m_certificate.WritePem(m_strTrusted));
        m_trusting.SetCaFile(m_strTrusted);
    }
    void TearDown() override
    {
        // Blanks the entries that choose the route, the server, the pinned key and the relay, so
        // that a test that expects the defaults, such as the relay being checked or an empty host,
        // does not see the values of the one before.
        for (const char* pszEntry :
             {EntrySendThrough, EntrySmtpHost, EntrySmtpPort, EntrySmtpSecurity, EntrySmtpUser,
              EntrySmtpPinnedServer, EntrySmtpPinnedKey, EntryRelayHost})
            m_settings.WriteProfileString(QString::fromLatin1(SectionSetting),
                                          QString::fromLatin1(pszEntry), QString());
    }

    // The settings of a mail server on this machine, as the option dialog stores them.
    void UseMailServer(int nPort, const QString& strUser, int nSecurity = 1)
    {
        // Stored values: send through 0 is the relay and 1 the mail server; security 0 is TLS from
        // the start, 1 STARTTLS, 2 plain SMTP. The host has to be the address in the test
        // certificate. The password is no setting: a test keeps it apart with KeepPassword(),
        // under the same host and user.
        m_settings.WriteSendThrough(1);
        m_settings.WriteSmtpHost(QStringLiteral("127.0.0.1"));
        m_settings.WriteSmtpPort(nPort);
        m_settings.WriteSmtpSecurity(nSecurity);
        m_settings.WriteSmtpUser(strUser);
    }

    // Text Me of the first row, confirmed; waits for the box that tells how it went.
    void SendFirstRow(CQuillkeeperDlg& dlg)
    {
        // One answer for the confirmation and one for the box with the outcome. The click returns
        // while the send still runs, so both answers are queued before it.
        m_host.Answer(IDOK).Answer(IDOK);
        QTest::mouseClick(dlg.Item<QAbstractButton>(IDC_TEXT_ME), Qt::LeftButton);
        // The wait runs the event loop, which the send needs to get on. A failed ASSERT leaves
        // only this helper, not the test that called it.
        ASSERT_TRUE(QTest::qWaitFor([this] { return m_host.ScriptDone(); }, 20000));
        EXPECT_FALSE(dlg.IsSendingTextMe());
    }

    // Needs a box asked since the last Clear(), as back() on an empty list is undefined.
    const MessageBoxRequest& LastBox() const { return m_host.AskedSoFar().back().box; }

    // The address in the certificate is the host the tests connect to. With any other, the check
    // of the server's name would fail even where the certificate itself is trusted.
    CTestCertificate m_certificate{"Quillkeeper test mail server", "IP:127.0.0.1"};
    QString m_strTrusted;
    // The program's own libcurl sender, trusting the test's certificate.
    CCurlMailSender m_trusting;
    // Declared after m_trusting, so it is built from a finished sender and goes away before that
    // sender does. It is an optional so that a test can reset() it and send with the program's own
    // sender.
    std::optional<CScopedMailSender> m_installed{std::in_place, m_trusting};
};

// The user sets the mail server up in the dialog; the password goes to the keyring, never to
// the settings file; Text Me then reaches the server with the item's message.
TEST_F(TextMeMailServerTest, SetUpInTheDialogThenSent)
{
    const QString strUser = QStringLiteral("setup@example.org");
    const QString strPassword = QStringLiteral("app-password-unique-3141");
    const CSmtpTestServer::Options options = Login(strUser, strPassword);
    const CSmtpTestServer smtp(options, &m_certificate);
    ASSERT_GT(smtp.Port(), 0);

    // The accent, the ampersand, the percent sign and the slash are there because an encoding step
    // could spoil them. The decoded mail is compared with the composed text of this same item
    // further down.
    const ItemRecord item = MakeItem("Credit Card", "visa \u00e9 & co",
                                     {{"Number", "4111 1111"}, {"Password", "50%/x"}});
    WriteDataFile({item});
    auto dlg = Open();
    SetTextMe(dlg->GetStore(), 1, {}, {}, kRecipient);
    // This only queues the steps. They run inside OnTextMeOption() below, once the dialog is up,
    // so the locals captured by reference are still alive.
    m_host.Dialog(
        [&](CDialog& d)
        {
            // With no route stored the dialog starts on the relay, and only the boxes of the
            // checked route are enabled. The click on the other choice has to swap the two groups.
            EXPECT_TRUE(d.Item<QRadioButton>(IDC_SEND_RELAY)->isChecked());
            EXPECT_FALSE(d.GetDlgItem(IDC_SMTP_HOST)->isEnabled());
            Click(d, IDC_SEND_MAIL_SERVER);
            EXPECT_TRUE(d.GetDlgItem(IDC_SMTP_HOST)->isEnabled());
            EXPECT_FALSE(d.GetDlgItem(IDC_RELAY_HOST)->isEnabled());
            d.Item<QComboBox>(IDC_SMTP_SECURITY)->setCurrentIndex(1); // STARTTLS
            d.Item<QLineEdit>(IDC_SMTP_HOST)->setText(QStringLiteral("127.0.0.1"));
            d.Item<QLineEdit>(IDC_SMTP_PORT)->setText(QString::number(smtp.Port()));
            d.Item<QLineEdit>(IDC_SMTP_USER)->setText(strUser);
            QTest::keyClicks(d.GetDlgItem(IDC_SMTP_PASSWORD), strPassword);
            Click(d, IDOK);
            // The keyring answers first.
            EXPECT_TRUE(QTest::qWaitFor([&d] { return d.HasEnded(); }, 20000));
        });
    dlg->OnTextMeOption();
    ASSERT_TRUE(m_host.ScriptDone());
    EXPECT_EQ(m_settings.GetSendThrough(), 1);
    EXPECT_EQ(m_settings.GetSmtpPort(), smtp.Port());
    EXPECT_EQ(m_settings.GetSmtpSecurity(), 1);
    EXPECT_EQ(m_settings.GetSmtpUser(), strUser);

    // In the keyring, for this account; in the settings file in no form.
    const std::optional<KeyringAnswer> kept =
        ReadKeptPassword(QStringLiteral("127.0.0.1"), strUser);
    // Two things can go wrong: there may be no answer at all, or an answer that is not OK. Both
    // are ruled out before the password is read from it.
    ASSERT_TRUE(kept && kept->bOk);
    EXPECT_EQ(kept->strPassword, strPassword);
    QFile settingsFile(m_settings.GetFilePath());
    ASSERT_TRUE(settingsFile.open(QIODevice::ReadOnly));
    const QByteArray settingsBytes = settingsFile.readAll();
    // The user name must be found, which shows that this is the file the dialog wrote. Without
    // that, not finding the password in it would prove nothing.
    EXPECT_TRUE(settingsBytes.contains(strUser.toUtf8()));
    // Looks for the password as typed, in Base64, and by its last four characters, so that a part
    // of it left in the file is noticed too.
    for (const QByteArray& form :
         {strPassword.toUtf8(), strPassword.toUtf8().toBase64(), QByteArray("3141")})
        EXPECT_FALSE(settingsBytes.contains(form)) << form.constData();

    // Forgets what the dialog part asked, so that the list compared below holds just the two boxes
    // of this send.
    m_host.Clear();
    SendFirstRow(*dlg);
    ASSERT_EQ(m_host.MessageTexts(), (std::vector<QString>{Confirmation(kRecipient), "Done!"}));
    EXPECT_EQ(LastBox().icon, MsgIcon::Information);
    ASSERT_TRUE(smtp.WaitForMails(1));
    const CSmtpTestServer::Mail mail = smtp.Mails().at(0);
    EXPECT_EQ(mail.strLogin, strUser);
    // The settings have no separate sender address: the log-in name is also the envelope sender
    // and the From header.
    EXPECT_EQ(mail.strFrom, strUser);
    EXPECT_EQ(mail.recipients, QStringList{kRecipient});
    EXPECT_TRUE(mail.bTls);
    const CParsedMail parsed = ParseMail(mail.data);
    EXPECT_EQ(parsed.Header("To"), "<" + kRecipient.toLatin1() + ">");
    EXPECT_EQ(parsed.Header("From"), "<" + strUser.toLatin1() + ">");
    // The last two bytes are the CRLF that ends the mail data in SMTP; the composed message does
    // not have it, so it is cut off before the comparison.
    EXPECT_EQ(DecodeQuotedPrintable(parsed.body.chopped(2)), ComposeTextMeMessage(item));
    m_host.Answer(IDDONTSAVE); // the confirmed dialog counts as a change
    dlg->close();
}

// Whichever way it goes, a failure says "Fail..." and below it why.
TEST_F(TextMeMailServerTest, AFailureNamesItsReason)
{
    const QString strUser = QStringLiteral("reasons@example.org");
    const QString strPassword = QStringLiteral("right-password-2718");
    CSmtpTestServer::Options options = Login(strUser, strPassword);
    // The server refuses this address only once the log-in has passed, so the row that uses it
    // needs the right password.
    options.strRefuseRecipient = QStringLiteral("nobody@example.org");
    const CSmtpTestServer smtp(options, &m_certificate);
    ASSERT_GT(smtp.Port(), 0);
    const QString strServer = QStringLiteral("127.0.0.1:%1").arg(smtp.Port());

    CLoopbackServer<httplib::Server> relay;
    relay.server.Post(RelayPath,
                      [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
    const int nRelayPort = relay.Start();
    ASSERT_GT(nRelayPort, 0);

    WriteDataFile({MakeItem("Other", "first")});
    auto dlg = Open();
    enum class Way
    {
        Relay,
        MailServer,
    };
    const struct
    {
        const char* name;
        Way way;
        QString relayHost;    // the relay's
        QString user;         // the mail server's
        QString keptPassword; // in the keyring, when not empty
        QString recipient;
        int nSecurity;
        QString host;
        const char* reason; // %1: the server
    } cases[] = {
        {"the relay's name does not resolve",
         Way::Relay,
         "www.tarnwick.example",
         {},
         {},
         kRecipient,
         1,
         {},
         "Cannot resolve the host www.tarnwick.example."},
        {"the relay answers 500",
         Way::Relay,
         QStringLiteral("http://127.0.0.1:%1").arg(nRelayPort),
         {},
         {},
         kRecipient,
         1,
         {},
         "The relay answered 500."},
        {"a wrong password",
         Way::MailServer,
         {},
         strUser,
         "wrong-password-1",
         kRecipient,
         1,
         "127.0.0.1",
         "%1 refused the login (535): check the user name and the password."},
        {"a refused recipient",
         Way::MailServer,
         {},
         strUser,
         strPassword,
         "nobody@example.org",
         1,
         "127.0.0.1",
         "%1 refused the recipient nobody@example.org (550)."},
        {"no password kept",
         Way::MailServer,
         {},
         QStringLiteral("nokept@example.org"),
         {},
         kRecipient,
         1,
         "127.0.0.1",
         "No password is kept for nokept@example.org at 127.0.0.1: type it in Options > Text Me "
         "Option."},
        {"plain SMTP to another machine",
         Way::MailServer,
         {},
         strUser,
         strPassword,
         kRecipient,
         2,
         "192.0.2.1",
         "These mail server settings cannot be used: a server on another machine needs TLS or "
         "STARTTLS, and the recipient and the sender must be plain e-mail addresses."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_host.Clear();
        SetTextMe(dlg->GetStore(), 1, {}, {}, c.recipient);
        if (c.way == Way::Relay)
        {
            m_settings.WriteSendThrough(0);
            m_settings.WriteRelayHost(c.relayHost);
        }
        else
        {
            // Writes the loopback host first; the next line puts the row's own host over it, which
            // matters for the row with another machine.
            UseMailServer(smtp.Port(), c.user, c.nSecurity);
            m_settings.WriteSmtpHost(c.host);
            // An empty password is not kept at all, which is what the row without a kept password
            // relies on.
            if (!c.keptPassword.isEmpty())
            {
                // Kept under the host and user that the send looks up. The rows with the wrong and
                // the right password share one account, so the later one replaces the earlier.
                ASSERT_TRUE(
                    KeepPassword(c.host, c.user, c.keptPassword).value_or(KeyringAnswer()).bOk);
            }
        }
        SendFirstRow(*dlg);
        ASSERT_EQ(m_host.MessageTexts(),
                  (std::vector<QString>{Confirmation(c.recipient), "Fail..."}));
        const QString strReason = QString::fromUtf8(c.reason);
        // arg() is called only where %1 occurs, because Qt logs a warning when a string has no
        // place for the argument.
        EXPECT_EQ(LastBox().strDetail,
                  strReason.contains(QLatin1String("%1")) ? strReason.arg(strServer) : strReason);
        EXPECT_EQ(LastBox().icon, MsgIcon::Warning);
        EXPECT_EQ(LastBox().buttons, MsgButtons::Ok);
        EXPECT_FALSE(LastBox().strDetail.contains(strPassword));
        // contains() is true for an empty string, so a row without a password would fail this
        // check for no reason.
        if (!c.keptPassword.isEmpty())
        {
            EXPECT_FALSE(LastBox().strDetail.contains(c.keptPassword));
        }
    }
    // Several rows do reach the server, but none gets as far as a delivered mail.
    EXPECT_TRUE(smtp.Mails().empty());
    // No answer about saving is queued: the recipient was set in the store directly, not by
    // confirming the dialog, and that does not count as a change.
    dlg->close();
}

// A server whose certificate is known to nobody fails with that reason and shows its
// fingerprint; the certificate is trusted only when the user says so, for that server alone,
// and a changed certificate fails again.
TEST_F(TextMeMailServerTest, ACertificateIsTrustedOnlyWhenTheUserSaysSo)
{
    m_installed.reset(); // the program's own sender: the system's certificates
    const QString strUser = QStringLiteral("trust@example.org");
    const QString strPassword = QStringLiteral("trust-password-1618");
    const CSmtpTestServer::Options options = Login(strUser, strPassword);
    const CSmtpTestServer smtp(options, &m_certificate);
    ASSERT_GT(smtp.Port(), 0);
    // With the password in place, the certificate is the one thing left that can stop the send.
    ASSERT_TRUE(KeepPassword(QStringLiteral("127.0.0.1"), strUser, strPassword)
                    .value_or(KeyringAnswer())
                    .bOk);
    UseMailServer(smtp.Port(), strUser);

    WriteDataFile({MakeItem("Other", "first")});
    auto dlg = Open();
    SetTextMe(dlg->GetStore(), 1, {}, {}, kRecipient);
    const QString strFingerprint = CertificateFingerprint(m_certificate.Der());
    // The refusal has to come first. Once the key is pinned, the send goes through and no offer is
    // made, so the other order would leave the refusal nothing to refuse.
    for (const int nAnswer : {IDCANCEL, IDTRUST})
    {
        SCOPED_TRACE(nAnswer == IDTRUST ? "trusted" : "not trusted");
        m_host.Clear();
        std::optional<MessageBoxRequest> offer;
        // SendFirstRow() does not fit here, as it answers the second box with OK. The box is
        // copied out so that it can be checked after the wait, outside the handler.
        m_host.Answer(IDOK).AnswerWith(
            [&](const MessageBoxRequest& box)
            {
                offer = box;
                return nAnswer;
            });
        // Trusting sends again without a new click or a new confirmation, so this pass has three
        // boxes and the refusal two.
        if (nAnswer == IDTRUST)
            m_host.Answer(IDOK); // "Done!" of the send that goes again
        QTest::mouseClick(dlg->Item<QAbstractButton>(IDC_TEXT_ME), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([this] { return m_host.ScriptDone(); }, 20000));
        // The script is done as soon as the last answer is given out, and the window may still
        // have to finish the send after that, so its end is waited for.
        ASSERT_TRUE(QTest::qWaitFor([&dlg] { return !dlg->IsSendingTextMe(); }, 20000));
        ASSERT_TRUE(offer);
        EXPECT_EQ(offer->strText, "Fail...");
        EXPECT_TRUE(offer->strDetail.startsWith(
            QStringLiteral("The certificate of 127.0.0.1:%1 is not trusted.").arg(smtp.Port())));
        EXPECT_TRUE(offer->strDetail.contains(strFingerprint)) << offer->strDetail.toStdString();
        ASSERT_EQ(offer->choices.size(), 2u);
        EXPECT_EQ(offer->choices[0].strText, "&Trust This Certificate");
        // nDefaultChoice is an index into choices, not a result code, so the result is read
        // through it.
        EXPECT_EQ(offer->choices[offer->nDefaultChoice].nResult, IDCANCEL)
            << "Enter would trust it";
        if (nAnswer == IDCANCEL)
        {
            // The confirmation and the failure, and no third box: a refusal does not send again.
            EXPECT_EQ(m_host.MessageTexts().size(), 2u);
            EXPECT_TRUE(m_settings.GetSmtpPinnedKey("127.0.0.1", smtp.Port()).isEmpty());
            EXPECT_TRUE(smtp.Mails().empty());
        }
        else
        {
            EXPECT_EQ(m_host.MessageTexts().back(), "Done!");
            // What is stored is the pin of the public key, not the fingerprint that the user was
            // shown.
            EXPECT_EQ(m_settings.GetSmtpPinnedKey("127.0.0.1", smtp.Port()),
                      QString::fromLatin1(PublicKeyPin(m_certificate.Der())));
            // The pin belongs to host and port together, so the next port on the same machine has
            // none.
            EXPECT_TRUE(m_settings.GetSmtpPinnedKey("127.0.0.1", smtp.Port() + 1).isEmpty());
            ASSERT_TRUE(smtp.WaitForMails(1));
        }
    }

    // The server at that place with another key: not trusted again.
    const CTestCertificate changed("Quillkeeper test mail server", "IP:127.0.0.1");
    const CSmtpTestServer other(options, &changed);
    ASSERT_GT(other.Port(), 0);
    UseMailServer(other.Port(), strUser);
    // The second server listens on a port of its own, where nothing is pinned. Writing the first
    // certificate's pin for that port makes it look like the known server with a changed key.
    m_settings.WriteSmtpPinnedKey(QStringLiteral("127.0.0.1"), other.Port(),
                                  QString::fromLatin1(PublicKeyPin(m_certificate.Der())));
    m_host.Clear();
    m_host.Answer(IDOK).Answer(IDCANCEL);
    QTest::mouseClick(dlg->Item<QAbstractButton>(IDC_TEXT_ME), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_host.ScriptDone(); }, 20000));
    // The offer has to show the fingerprint of the new certificate, not of the one pinned before.
    EXPECT_TRUE(LastBox().strDetail.contains(CertificateFingerprint(changed.Der())));
    EXPECT_TRUE(other.Mails().empty());
    dlg->close();
}

// A server that takes the connection and never answers: the window stays usable, and Cancel
// ends the send at once, without a word.
TEST_F(TextMeMailServerTest, CancelEndsTheSendAtOnce)
{
    const CMuteServer mute;
    ASSERT_GT(mute.Port(), 0);
    const QString strUser = QStringLiteral("mute@example.org");
    // Without a kept password the send would end with that reason and never hang on the server.
    ASSERT_TRUE(KeepPassword(QStringLiteral("127.0.0.1"), strUser, QStringLiteral("x"))
                    .value_or(KeyringAnswer())
                    .bOk);
    UseMailServer(mute.Port(), strUser);
    // Two items, so that the selection can move to another row while the send is running.
    WriteDataFile({MakeItem("Other", "first"), MakeItem("Other", "second")});
    auto dlg = Open();
    SetTextMe(dlg->GetStore(), 1, {}, {}, kRecipient);

    // Only the confirmation gets an answer. The list of texts at the end shows that cancelling
    // brought up no second box.
    m_host.Answer(IDOK);
    QTest::mouseClick(dlg->Item<QAbstractButton>(IDC_TEXT_ME), Qt::LeftButton);
    ASSERT_TRUE(dlg->IsSendingTextMe());
    // A QPointer, because the window deletes the box after Cancel; the pointer then turns null,
    // which is waited for below.
    QPointer<QProgressDialog> box = dlg->findChild<QProgressDialog*>("TextMeProgress");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->labelText(), "Sending...");
    // A modal box would keep the click on the second row from reaching the window.
    EXPECT_FALSE(box->isModal());
    // Past the keyring and on the line.
    QTest::qWait(300);
    ClickRow(*dlg, 1);
    EXPECT_EQ(dlg->GetSelectedRows(), std::vector<int>{1});
    EXPECT_FALSE(ButtonEnabled(*dlg, IDC_TEXT_ME));

    auto* cancel = box->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    // Measures only the click. The send has to count as ended when the click returns, with no
    // event loop run in between; the box itself may go a little later.
    const auto tStart = std::chrono::steady_clock::now();
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_FALSE(dlg->IsSendingTextMe());
    EXPECT_LT(std::chrono::steady_clock::now() - tStart, 500ms);
    EXPECT_TRUE(QTest::qWaitFor([&box] { return box.isNull(); }, 5000));
    EXPECT_EQ(m_host.MessageTexts(), std::vector<QString>{Confirmation(kRecipient)});
    EXPECT_TRUE(ButtonEnabled(*dlg, IDC_TEXT_ME));
    dlg->close();
}

// "Send test message" sends as the dialog stands, with the password typed and not yet kept,
// to the recipient it shows; Cancel then keeps nothing.
TEST_F(TextMeMailServerTest, SendTestMessageFromTheDialog)
{
    const QString strUser = QStringLiteral("test@example.org");
    const QString strPassword = QStringLiteral("typed-not-kept-1414");
    // TLS from the start is what the dialog shows when nothing is stored, so the steps below leave
    // the security box alone.
    const CSmtpTestServer::Options options = Login(strUser, strPassword, Security::Tls);
    const CSmtpTestServer smtp(options, &m_certificate);
    ASSERT_GT(smtp.Port(), 0);

    WriteDataFile({});
    auto dlg = Open();
    // Mode 0 takes a phone number and a carrier. Both are empty here, so the first test message
    // has no recipient and fails.
    SetTextMe(dlg->GetStore(), 0, {}, {}, {});
    m_host.Dialog(
        [&](CDialog& d)
        {
            // Nobody to send to yet.
            m_host.Answer(IDOK);
            Click(d, IDC_SEND_TEST);
            ASSERT_EQ(m_host.MessageTexts(), std::vector<QString>{"Fail..."});

            d.Item<QLineEdit>(IDC_PHONE)->setText(QStringLiteral("5551234567"));
            d.Item<QComboBox>(IDC_CARRIER)->setCurrentIndex(3);
            Click(d, IDC_SEND_MAIL_SERVER);
            d.Item<QLineEdit>(IDC_SMTP_HOST)->setText(QStringLiteral("127.0.0.1"));
            EXPECT_EQ(d.Item<QLineEdit>(IDC_SMTP_PORT)->text(), "465"); // TLS from the start
            d.Item<QLineEdit>(IDC_SMTP_PORT)->setText(QString::number(smtp.Port()));
            d.Item<QLineEdit>(IDC_SMTP_USER)->setText(strUser);
            d.Item<QLineEdit>(IDC_SMTP_PASSWORD)->setText(strPassword);
            // One answer is enough, as a test message is sent without the confirmation that Text
            // Me asks for.
            m_host.Answer(IDOK);
            Click(d, IDC_SEND_TEST);
            // Looked up under the dialog, not the main window: the progress box belongs to the
            // window that started the send.
            auto* box = d.findChild<QProgressDialog*>("TextMeProgress");
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(box->isVisible());
            EXPECT_FALSE(d.GetDlgItem(IDC_SEND_TEST)->isEnabled());
            ASSERT_TRUE(QTest::qWaitFor([this] { return m_host.ScriptDone(); }, 20000));
            EXPECT_EQ(m_host.MessageTexts().back(), "Done!");
            EXPECT_TRUE(d.GetDlgItem(IDC_SEND_TEST)->isEnabled());
            Click(d, IDCANCEL);
        });
    dlg->OnTextMeOption();
    ASSERT_TRUE(smtp.WaitForMails(1));
    const CSmtpTestServer::Mail mail = smtp.Mails().at(0);
    EXPECT_EQ(mail.recipients, QStringList{"5551234567@vtext.com"});
    EXPECT_EQ(DecodeQuotedPrintable(ParseMail(mail.data).body.chopped(2)),
              "This is a test message from ui_tests.");
    // Cancelled: nothing kept, nothing stored.
    const std::optional<KeyringAnswer> kept =
        ReadKeptPassword(QStringLiteral("127.0.0.1"), strUser);
    // An answer of "not found" is different from no answer. Only the first proves that the
    // password was not kept.
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->bNotFound);
    EXPECT_EQ(m_settings.GetSendThrough(), 0);
    EXPECT_TRUE(m_settings.GetSmtpHost().isEmpty());
    EXPECT_FALSE(dlg->IsModified());
    dlg->close();
}

// The dialog by keyboard: unique mnemonics, the mail server's boxes enabled only with their
// choice, Tab from top to bottom, the port following the security, Enter for OK, Esc for
// Cancel.
TEST_F(TextMeMailServerTest, TheDialogWorksFromTheKeyboard)
{
    WriteDataFile({});
    auto dlg = Open();
    SetTextMe(dlg->GetStore(), 1, {}, {}, kRecipient);
    m_host.Dialog(
        [](CDialog& d)
        {
            d.activateWindow();
            // Mnemonics and Tab act only in the active window, so no key is sent before the dialog
            // is active.
            ASSERT_TRUE(QTest::qWaitFor([&d] { return QApplication::activeWindow() == &d; }));
            // Every mnemonic of the dialog once.
            std::multiset<QChar> mnemonics;
            // Takes the character after the ampersand, so "&Port" gives p. In lower case, two
            // controls that differ only in case still clash, and the multiset keeps both so that
            // count() shows it.
            const QRegularExpression mnemonic(QStringLiteral("&([^&])"));
            for (const DialogControl& c : d.GetTemplate().controls)
            {
                const auto match = mnemonic.match(QString::fromUtf8(c.text));
                if (match.hasMatch())
                    mnemonics.insert(match.captured(1).at(0).toLower());
            }
            for (const QChar c : mnemonics)
                EXPECT_EQ(mnemonics.count(c), 1u) << QString(c).toStdString();
            // The loop above would also pass with no mnemonics at all; the total rules that out.
            EXPECT_EQ(mnemonics.size(), 9u);

            // The focus is looked up at each call, so every key goes to wherever the one before it
            // moved the focus.
            const auto key = [&d](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
            { QTest::keyClick(d.focusWidget(), k, m); };
            EXPECT_FALSE(d.GetDlgItem(IDC_SMTP_USER)->isEnabled());
            key(Qt::Key_M, Qt::AltModifier); // "My mail server", clicked as a button is
            // Qt shows a button pressed by its mnemonic as down for a moment before it clicks, so
            // the choice changes a little after the key.
            EXPECT_TRUE(QTest::qWaitFor(
                [&d] { return d.Item<QRadioButton>(IDC_SEND_MAIL_SERVER)->isChecked(); }));
            for (const int nId : {IDC_SMTP_HOST, IDC_SMTP_PORT, IDC_SMTP_SECURITY, IDC_SMTP_USER,
                                  IDC_SMTP_PASSWORD})
                EXPECT_TRUE(d.GetDlgItem(nId)->isEnabled()) << nId;
            EXPECT_FALSE(d.GetDlgItem(IDC_RELAY_HOST)->isEnabled());

            ASSERT_EQ(d.focusWidget(), d.GetDlgItem(IDC_SEND_MAIL_SERVER));
            // The order of this list is the Tab order expected. The relay's box is not in it,
            // because Tab passes over disabled controls.
            for (const int nId : {IDC_SMTP_HOST, IDC_SMTP_PORT, IDC_SMTP_SECURITY, IDC_SMTP_USER,
                                  IDC_SMTP_PASSWORD, IDC_SEND_TEST, IDOK, IDCANCEL})
            {
                key(Qt::Key_Tab);
                EXPECT_EQ(d.focusWidget(), d.GetDlgItem(nId)) << nId;
            }
            key(Qt::Key_S, Qt::AltModifier); // "Server", through its label
            ASSERT_EQ(d.focusWidget(), d.GetDlgItem(IDC_SMTP_HOST));
            QTest::keyClicks(d.focusWidget(), "smtp.example.org");
            key(Qt::Key_C, Qt::AltModifier); // "Security"
            ASSERT_EQ(d.focusWidget(), d.GetDlgItem(IDC_SMTP_SECURITY));
            // Moves from index 0 to 1, and the port from 465 to 587, because the box still held
            // the usual port of the old choice.
            key(Qt::Key_Down); // STARTTLS: the usual port follows
            EXPECT_EQ(d.Item<QLineEdit>(IDC_SMTP_PORT)->text(), "587");
            key(Qt::Key_P, Qt::AltModifier);
            // Without the selection the typed digits would be added to the 587 already there.
            d.Item<QLineEdit>(IDC_SMTP_PORT)->selectAll();
            QTest::keyClicks(d.focusWidget(), "2525");
            key(Qt::Key_C, Qt::AltModifier);
            // Back to index 0. 2525 is not a usual port, so it is not replaced by 465; the stored
            // values below confirm both.
            key(Qt::Key_Up); // a port of the user's own stays
            EXPECT_EQ(d.Item<QLineEdit>(IDC_SMTP_PORT)->text(), "2525");
            key(Qt::Key_U, Qt::AltModifier);
            QTest::keyClicks(d.focusWidget(), "me@example.org");
            key(Qt::Key_Return);
        });
    dlg->OnTextMeOption();
    ASSERT_TRUE(m_host.ScriptDone());
    EXPECT_EQ(m_settings.GetSendThrough(), 1);
    EXPECT_EQ(m_settings.GetSmtpHost(), "smtp.example.org");
    EXPECT_EQ(m_settings.GetSmtpPort(), 2525);
    EXPECT_EQ(m_settings.GetSmtpSecurity(), 0);
    EXPECT_EQ(m_settings.GetSmtpUser(), "me@example.org");

    // Esc: nothing changes.
    m_host.Dialog(
        [](CDialog& d)
        {
            d.Item<QLineEdit>(IDC_SMTP_HOST)->setText(QStringLiteral("other.example.org"));
            // The key goes to the edit box, which has no use for Esc and passes it on to the
            // dialog.
            QTest::keyClick(d.GetDlgItem(IDC_SMTP_HOST), Qt::Key_Escape);
        });
    dlg->OnTextMeOption();
    EXPECT_EQ(m_settings.GetSmtpHost(), "smtp.example.org");
    // The first round ended with OK, which counts as a change even though the second was
    // cancelled, so closing asks about saving.
    m_host.Answer(IDDONTSAVE);
    dlg->close();
}

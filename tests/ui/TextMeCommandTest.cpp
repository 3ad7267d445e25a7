// Text Me through the main window: the option dialog, the recipient rule, the confirmation and
// the send, against a scripted sender and against a loopback relay.
#include "MainWindowFixture.h"
#include "TextMeFixture.h"
#include "tests/textme/LoopbackServer.h"

#include "ui/TextMeOptionDlg.h"

#include "textme/MailRelay.h"
#include "textme/RelayRequest.h"
#include "textme/TextMeMessage.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace
{
using namespace std::chrono_literals;

// A cancelled send ends "at once": far inside the relay's own time-outs of 10 s, with room
// for a loaded machine or a sanitizer build. A send that waited for a time-out fails this.
constexpr auto kAtOnce = 2s;

const QString kThirdGateway = QString::fromLatin1(CarrierGatewaySuffixes[2].pszSuffix);

// The form as the relay decodes it.
std::map<std::string, std::string> DecodeForm(const QByteArray& body)
{
    httplib::Params params;
    httplib::detail::parse_query_text(body.toStdString(), params);
    return {params.begin(), params.end()};
}

std::map<std::string, std::string> ExpectedForm(const QString& strRecipient, const ItemRecord& item)
{
    const std::string recipient = strRecipient.toStdString();
    return {{"to_addr", recipient},
            {"subject", "-"},
            {"headers", "From: " + recipient},
            {"message", ComposeTextMeMessage(item).toStdString()}};
}

// Takes the requests instead of a relay and answers with bResult. A hook may run on the
// sender's thread while the request is "on the way".
class CFakeSender : public CHttpSender
{
public:
    struct Request
    {
        QStringList headers;
        QString strHost;
        QString strPath;
        QByteArray body;
        std::thread::id thread;
    };

    SendOutcome SendToMailRelay(const QStringList& headers, const QString& strHost,
                                const QString& strPath, const QByteArray& body,
                                QByteArray& response, const std::atomic<bool>&) override
    {
        m_requests.push_back({headers, strHost, strPath, body, std::this_thread::get_id()});
        if (m_during)
            m_during();
        response += "ignored";
        SendOutcome outcome;
        if (!m_bResult)
        {
            outcome.failure = SendFailure::ServerAnswered;
            outcome.nCode = 500;
        }
        return outcome;
    }

    std::vector<Request> m_requests;
    bool m_bResult = true;
    std::function<void()> m_during;
};

// A relay on this machine, served on a thread of its own until the object goes.
using CLoopbackRelay = CLoopbackServer<httplib::Server>;

// A relay on this machine that takes the request and holds its answer until the object goes.
struct CSilentRelay
{
    std::mutex mutex;
    std::condition_variable released;
    bool bReleased = false;
    std::atomic<int> nRequests{0};
    CLoopbackRelay relay; // goes first, before what its handler touches

    int Start()
    {
        relay.server.Post(RelayPath,
                          [this](const httplib::Request&, httplib::Response&)
                          {
                              ++nRequests;
                              std::unique_lock lock(mutex);
                              released.wait_for(lock, 30s, [this] { return bReleased; });
                          });
        return relay.Start();
    }
    ~CSilentRelay()
    {
        std::lock_guard lock(mutex);
        bReleased = true;
        released.notify_all();
    }
};

QStringList Entries(const QComboBox* box)
{
    QStringList entries;
    for (int i = 0; i < box->count(); ++i)
        entries << box->itemText(i);
    return entries;
}

// The empty entry, then the nine gateways in their order, each by its carrier's name.
QStringList StockEntries()
{
    QStringList entries{QString()};
    for (const CarrierGateway& gateway : CarrierGatewaySuffixes)
        entries << QStringLiteral("%1 (%2)").arg(QString::fromUtf8(gateway.pszName),
                                                 QString::fromLatin1(gateway.pszSuffix));
    return entries;
}

QStringList TextMeSettings(const ItemStore& store)
{
    return {QString::number(store.m_nTextMeMode), store.m_strPhoneNumber, store.m_strCarrierSuffix,
            store.m_strEmail};
}

} // namespace

class TextMeCommandTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        m_settings.WriteRelayHost(QStringLiteral("relay.example.org"));
    }
    void TearDown() override { m_settings.WriteRelayHost(QString()); }

    // The answer of a send comes back through the window's events.
    static void WaitForSend(const CQuillkeeperDlg& dlg)
    {
        ASSERT_TRUE(QTest::qWaitFor([&dlg] { return !dlg.IsSendingTextMe(); }, 10000));
    }

    // Starts a send of the first item with the program's own sender to a relay that never
    // answers, and waits until the relay has the request.
    void StartSilentSend(CQuillkeeperDlg& dlg, CSilentRelay& relay)
    {
        const int nPort = relay.Start();
        ASSERT_GT(nPort, 0);
        m_installed.reset();
        m_settings.WriteRelayHost(QStringLiteral("http://127.0.0.1:%1").arg(nPort));
        SetTextMe(dlg.GetStore(), 1, {}, {}, "me@example.org");
        m_host.Answer(IDOK);
        QTest::mouseClick(dlg.Item<QAbstractButton>(IDC_TEXT_ME), Qt::LeftButton);
        ASSERT_TRUE(dlg.IsSendingTextMe());
        ASSERT_TRUE(QTest::qWaitFor([&relay] { return relay.nRequests > 0; }, 10000));
    }

    // Checks the two boxes of a send that went through and the one request that was sent.
    void ExpectSent(const QString& strRecipient, const ItemRecord& item, const char* pszOutcome)
    {
        ASSERT_EQ(m_host.MessageTexts(),
                  (std::vector<QString>{Confirmation(strRecipient), pszOutcome}));
        const auto& asked = m_host.AskedSoFar();
        const MessageBoxRequest& confirm = asked[asked.size() - 2].box;
        EXPECT_EQ(confirm.buttons, MsgButtons::OkCancel);
        EXPECT_EQ(confirm.icon, MsgIcon::Question);
        EXPECT_EQ(asked.back().box.buttons, MsgButtons::Ok);
        EXPECT_EQ(asked.back().box.icon,
                  QString(pszOutcome) == "Done!" ? MsgIcon::Information : MsgIcon::Warning);

        ASSERT_EQ(m_sender.m_requests.size(), 1u);
        const CFakeSender::Request& sent = m_sender.m_requests[0];
        EXPECT_EQ(sent.strHost, "relay.example.org");
        EXPECT_EQ(sent.strPath, RelayPath);
        EXPECT_EQ(sent.headers, BuildRelayHeaders(sent.body));
        EXPECT_EQ(DecodeForm(sent.body), ExpectedForm(strRecipient, item));
        EXPECT_NE(sent.thread, std::this_thread::get_id())
            << "the request ran on the window's thread";
    }

    CFakeSender m_sender;
    std::optional<CScopedHttpSender> m_installed{std::in_place, m_sender};
};

TEST_F(TextMeCommandTest, ButtonAndMenuItemFollowTheSelection)
{
    WriteDataFile({MakeItem("Other", "first")});
    auto dlg = Open();
    const auto state = [&dlg]
    {
        return std::vector<bool>{ButtonEnabled(*dlg, IDC_TEXT_ME),
                                 dlg->GetMenu().IsItemEnabled(ID_TOOLS_TEXT_ME),
                                 dlg->GetMenu().IsItemEnabled(ID_OPTIONS_TEXT_ME)};
    };
    EXPECT_EQ(state(), (std::vector<bool>{true, true, true}));
    dlg->m_listItems->clearSelection();
    EXPECT_EQ(state(), (std::vector<bool>{false, false, true}));

    // Run all the same, the command does nothing and says nothing.
    SetTextMe(dlg->GetStore(), 1, {}, {}, "me@example.org");
    dlg->OnTextMe();
    EXPECT_TRUE(m_host.AskedSoFar().empty());
    EXPECT_TRUE(m_sender.m_requests.empty());

    ClickRow(*dlg, 0);
    EXPECT_EQ(state(), (std::vector<bool>{true, true, true}));
    dlg->close();
}

TEST_F(TextMeCommandTest, RecipientRuleInBothModes)
{
    const ItemRecord item = MakeItem("Credit Card", "visa 50% & more", {{"Password", "s3cret/x"}});
    WriteDataFile({item});
    auto dlg = Open();
    struct Case
    {
        const char* name;
        qint32 nMode;
        QString phone;
        QString suffix;
        const char* recipient;
    };
    const Case cases[] = {
        {"a phone and the third gateway", 0, "5551234567", kThirdGateway, "5551234567@vtext.com"},
        {"a phone without a carrier goes as digits", 0, "5551234567", "", "5551234567"},
        {"e-mail ignores the phone", 1, "5551234567", kThirdGateway, "me@example.org"},
        {"any other mode is e-mail", 2, "5551234567", kThirdGateway, "me@example.org"},
    };
    bool bButton = false;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_host.Clear();
        m_sender.m_requests.clear();
        SetTextMe(dlg->GetStore(), c.nMode, c.phone, c.suffix, "me@example.org");
        const QStringList before = TextMeSettings(dlg->GetStore());
        m_host.Answer(IDOK).Answer(IDOK);
        // The button and the Tools menu item take turns.
        if ((bButton = !bButton))
            QTest::mouseClick(dlg->Item<QAbstractButton>(IDC_TEXT_ME), Qt::LeftButton);
        else
            dlg->GetMenu().FindItem(ID_TOOLS_TEXT_ME)->trigger();
        WaitForSend(*dlg);
        ExpectSent(c.recipient, item, "Done!");
        // Sending changes nothing.
        EXPECT_EQ(TextMeSettings(dlg->GetStore()), before);
        EXPECT_FALSE(dlg->IsModified());
    }
    dlg->close();
}

TEST_F(TextMeCommandTest, OnlyTheFirstSelectedRowIsSentAndFailSays)
{
    const std::vector<ItemRecord> items = {MakeItem("Other", "zero"), MakeItem("Reminder", "one"),
                                           MakeItem("Other", "two"), MakeItem("Reminder", "three")};
    WriteDataFile(items);
    auto dlg = Open();
    SetTextMe(dlg->GetStore(), 1, {}, {}, "me@example.org");
    // Rows 3, 2 and 1 selected, in that order of clicks.
    ClickRow(*dlg, 3);
    CtrlClickRows(*dlg, {2, 1});
    ASSERT_EQ(dlg->GetSelectedRows(), (std::vector<int>{1, 2, 3}));

    m_sender.m_bResult = false;
    m_host.Answer(IDOK).Answer(IDOK);
    dlg->OnTextMe();
    WaitForSend(*dlg);
    ExpectSent("me@example.org", items[1], "Fail...");
    EXPECT_FALSE(dlg->IsModified());
    dlg->close();
    EXPECT_EQ(ReadDataFile().size(), items.size());
}

TEST_F(TextMeCommandTest, CancelAtTheConfirmationSendsNothing)
{
    WriteDataFile({MakeItem("Other", "first")});
    auto dlg = Open();
    SetTextMe(dlg->GetStore(), 0, "5551234567", kThirdGateway, {});
    m_host.Answer(IDCANCEL);
    dlg->OnTextMe();
    EXPECT_EQ(m_host.MessageTexts(), std::vector<QString>{Confirmation("5551234567@vtext.com")});
    EXPECT_TRUE(m_sender.m_requests.empty());
    EXPECT_FALSE(dlg->IsModified());
    dlg->close();
}

// No recipient, or one with a control character (which would add lines to the relay's mail
// headers): the option dialog opens first, and only a usable recipient is ever sent.
TEST_F(TextMeCommandTest, AnUnsetRecipientOpensTheOptionDialogFirst)
{
    const ItemRecord item = MakeItem("Other", "first");
    WriteDataFile({item});
    auto dlg = Open();
    enum class Step
    {
        Cancel,
        Ok,
        PickCarrier, // a gateway, but no number
        TypeAddress, // types an address into the empty e-mail box
        FixNumber,   // puts a clean number in the phone box
    };
    struct Case
    {
        const char* name;
        qint32 nMode;
        QString phone;
        QString suffix;
        QString email;
        Step step;
        const char* sent; // null: nothing is sent and nothing more asked
    };
    const Case cases[] = {
        {"nothing set, cancelled", 0, "", "", "", Step::Cancel, nullptr},
        {"no number, a gateway picked", 0, "", "", "me@example.org", Step::PickCarrier, nullptr},
        {"no address, confirmed as it is", 1, "5551234567", kThirdGateway, "", Step::Ok, nullptr},
        {"no address, one typed", 1, "", "", "", Step::TypeAddress, "me@example.org"},
        {"a line break in the address", 1, "", "", "me@example.org\r\nBcc: all@example.org",
         Step::Ok, nullptr},
        {"a tab in the address", 1, "", "", "me@\texample.org", Step::Ok, nullptr},
        {"a unit separator in the gateway", 0, "5551234567", "@vtext.com\x1f", "", Step::Ok,
         nullptr},
        {"a line feed in the number, mended", 0, "555\n1234567", kThirdGateway, "", Step::FixNumber,
         "5551234567@vtext.com"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_host.Clear();
        m_sender.m_requests.clear();
        dlg->MarkSaved();
        SetTextMe(dlg->GetStore(), c.nMode, c.phone, c.suffix, c.email);
        m_host.Dialog(
            [&c](CDialog& d)
            {
                EXPECT_EQ(d.GetTemplateId(), IDD_TEXT_ME_OPTION);
                EXPECT_EQ(d.Item<QLineEdit>(IDC_EMAIL)->text(), c.email);
                if (c.step == Step::PickCarrier)
                    d.Item<QComboBox>(IDC_CARRIER)->setCurrentIndex(3);
                if (c.step == Step::TypeAddress)
                    QTest::keyClicks(d.GetDlgItem(IDC_EMAIL), "me@example.org");
                if (c.step == Step::FixNumber)
                    d.Item<QLineEdit>(IDC_PHONE)->setText("5551234567");
                Click(d, c.step == Step::Cancel ? IDCANCEL : IDOK);
            });
        if (c.sent)
            m_host.Answer(IDOK).Answer(IDOK);
        dlg->OnTextMe();
        WaitForSend(*dlg);
        ASSERT_TRUE(m_host.ScriptDone());
        if (c.sent)
            ExpectSent(c.sent, item, "Done!");
        else
        {
            EXPECT_EQ(m_host.AskedSoFar().size(), 1u);
            EXPECT_TRUE(m_sender.m_requests.empty());
        }
        EXPECT_EQ(dlg->IsModified(), c.step != Step::Cancel);
    }
    m_host.Answer(IDDONTSAVE); // not saved
    dlg->close();
}

// What the dialog shows of the stored gateway, and what OK stores.
TEST_F(TextMeCommandTest, OptionDialogShowsAndStoresTheGateway)
{
    WriteDataFile({});
    auto dlg = Open();
    enum class Step
    {
        Ok,
        ClearPhone,
        EditThenCancel,
    };
    struct Case
    {
        const char* name;
        QString suffix;
        Step step;
        QStringList extraEntries;
        int nSelected;
        QString stored; // the suffix after the dialog
    };
    const Case cases[] = {
        {"an unknown gateway is an eleventh entry and kept",
         "@sms.old-carrier.example",
         Step::Ok,
         {"@sms.old-carrier.example"},
         10,
         "@sms.old-carrier.example"},
        {"a gateway in other letter case takes the list's text",
         "@VText.COM",
         Step::Ok,
         {},
         3,
         kThirdGateway},
        {"no gateway selects the empty entry", "", Step::Ok, {}, 0, ""},
        {"clearing the phone stores no gateway", kThirdGateway, Step::ClearPhone, {}, 3, ""},
        {"cancel keeps everything", "@VText.COM", Step::EditThenCancel, {}, 3, "@VText.COM"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_host.Clear();
        dlg->MarkSaved();
        SetTextMe(dlg->GetStore(), 0, "5551234567", c.suffix, "me@example.org");
        m_host.Dialog(
            [&c](CDialog& d)
            {
                EXPECT_EQ(d.windowTitle(), "Text Me Option");
                EXPECT_TRUE(d.Item<QRadioButton>(IDC_MODE_TEXT_ME)->isChecked());
                EXPECT_FALSE(d.Item<QRadioButton>(IDC_MODE_EMAIL_ME)->isChecked());
                EXPECT_EQ(d.Item<QLineEdit>(IDC_PHONE)->text(), "5551234567");
                EXPECT_EQ(d.Item<QLineEdit>(IDC_EMAIL)->text(), "me@example.org");
                auto* carrier = d.Item<QComboBox>(IDC_CARRIER);
                EXPECT_EQ(Entries(carrier), StockEntries() + c.extraEntries);
                EXPECT_EQ(carrier->currentIndex(), c.nSelected);
                if (c.step == Step::ClearPhone)
                    d.Item<QLineEdit>(IDC_PHONE)->clear();
                if (c.step == Step::EditThenCancel)
                {
                    Click(d, IDC_MODE_EMAIL_ME);
                    carrier->setCurrentIndex(5);
                    d.Item<QLineEdit>(IDC_EMAIL)->setText("other@example.org");
                }
                Click(d, c.step == Step::EditThenCancel ? IDCANCEL : IDOK);
            });
        dlg->GetMenu().FindItem(ID_OPTIONS_TEXT_ME)->trigger();
        ASSERT_TRUE(m_host.ScriptDone());
        const QString phone = c.step == Step::ClearPhone ? "" : "5551234567";
        EXPECT_EQ(TextMeSettings(dlg->GetStore()),
                  (QStringList{"0", phone, c.stored, "me@example.org"}));
        // OK counts as a change even when nothing changed.
        EXPECT_EQ(dlg->IsModified(), c.step != Step::EditThenCancel);
        EXPECT_EQ(dlg->GetMenu().IsItemEnabled(ID_FILE_REVERT), c.step != Step::EditThenCancel);
    }
    EXPECT_TRUE(m_sender.m_requests.empty());
    dlg->close();
}

TEST_F(TextMeCommandTest, OptionDialogWorksFromTheKeyboard)
{
    WriteDataFile({});
    auto dlg = Open();
    SetTextMe(dlg->GetStore(), 0, {}, {}, {});
    m_host.Dialog(
        [](CDialog& d)
        {
            // The arrows move between radio buttons of the active window only.
            d.activateWindow();
            ASSERT_TRUE(QTest::qWaitFor([&d] { return QApplication::activeWindow() == &d; }));
            const auto key = [&d](Qt::Key k) { QTest::keyClick(d.focusWidget(), k); };
            ASSERT_EQ(d.focusWidget(), d.GetDlgItem(IDC_MODE_TEXT_ME));
            key(Qt::Key_Down);
            EXPECT_TRUE(d.Item<QRadioButton>(IDC_MODE_EMAIL_ME)->isChecked());
            key(Qt::Key_Up);
            EXPECT_TRUE(d.Item<QRadioButton>(IDC_MODE_TEXT_ME)->isChecked());
            key(Qt::Key_Tab);
            ASSERT_EQ(d.focusWidget(), d.GetDlgItem(IDC_PHONE));
            QTest::keyClicks(d.focusWidget(), "(555) 123-4567"); // digits only
            key(Qt::Key_Tab);
            ASSERT_EQ(d.focusWidget(), d.GetDlgItem(IDC_CARRIER));
            key(Qt::Key_Down);
            key(Qt::Key_Down);
            key(Qt::Key_Down);
            key(Qt::Key_Tab);
            ASSERT_EQ(d.focusWidget(), d.GetDlgItem(IDC_EMAIL));
            QTest::keyClicks(d.focusWidget(), "me@example.org");
            key(Qt::Key_Return);
        });
    dlg->OnTextMeOption();
    ASSERT_TRUE(m_host.ScriptDone());
    EXPECT_EQ(TextMeSettings(dlg->GetStore()),
              (QStringList{"0", "5551234567", kThirdGateway, "me@example.org"}));
    m_host.Answer(IDDONTSAVE); // not saved
    dlg->close();
}

// While the request is on its way the window goes on: it takes input and runs its timers, but
// the Text Me command stays disabled; Cancel in the progress box ends the send at once, and
// nothing is said about it.
TEST_F(TextMeCommandTest, WhileSendingTheWindowStaysUsableAndCancelEndsTheSend)
{
    WriteDataFile({MakeItem("Other", "first"), MakeItem("Other", "second")});
    auto dlg = Open();
    CSilentRelay relay;
    StartSilentSend(*dlg, relay);
    if (HasFatalFailure())
        return;

    QPointer<QProgressDialog> box = dlg->findChild<QProgressDialog*>("TextMeProgress");
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(box->isModal());
    EXPECT_EQ(box->labelText(), "Sending...");

    bool bFired = false;
    QTimer::singleShot(0, dlg.get(), [&bFired] { bFired = true; });
    EXPECT_TRUE(QTest::qWaitFor([&bFired] { return bFired; }, 5000)) << "a timer did not fire";
    // A click on the list selects another row: the other commands follow the selection, Text
    // Me stays off.
    ClickRow(*dlg, 1);
    EXPECT_EQ(dlg->GetSelectedRows(), std::vector<int>{1});
    EXPECT_TRUE(ButtonEnabled(*dlg, IDC_EDIT));
    EXPECT_FALSE(ButtonEnabled(*dlg, IDC_TEXT_ME));
    EXPECT_FALSE(dlg->GetMenu().IsItemEnabled(ID_TOOLS_TEXT_ME));
    dlg->GetMenu().FindItem(ID_TOOLS_TEXT_ME)->trigger();
    dlg->OnTextMe();
    EXPECT_EQ(m_host.AskedSoFar().size(), 1u) << "a second send began";

    auto* cancel = box->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), "Cancel");
    const auto tStart = std::chrono::steady_clock::now();
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&dlg] { return !dlg->IsSendingTextMe(); }, 5000));
    EXPECT_LT(std::chrono::steady_clock::now() - tStart, kAtOnce);
    // Once the box is gone, the events of the ended send have all run.
    EXPECT_TRUE(QTest::qWaitFor([&box] { return box.isNull(); }, 5000));
    EXPECT_EQ(m_host.MessageTexts(), std::vector<QString>{Confirmation("me@example.org")});
    EXPECT_TRUE(ButtonEnabled(*dlg, IDC_TEXT_ME));
    EXPECT_TRUE(dlg->GetMenu().IsItemEnabled(ID_TOOLS_TEXT_ME));
    EXPECT_EQ(relay.nRequests, 1);
    dlg->close();
}

// A close request during a send cancels it and then asks what any close asks; a termination
// signal ends the program as at any other time. Neither says how the send went.
TEST_F(TextMeCommandTest, ACloseOrATerminationSignalDuringASendEndsIt)
{
    const struct
    {
        const char* name;
        bool bSignal;
    } cases[] = {{"the close box", false}, {"a termination signal", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_host.Clear();
        QFile::remove(DataPath() + ".unsaved");
        WriteDataFile({MakeItem("Other", "first")});
        auto dlg = Open();
        dlg->MarkModified();
        CSilentRelay relay;
        StartSilentSend(*dlg, relay);
        if (HasFatalFailure())
            return;
        QPointer<QProgressDialog> box = dlg->findChild<QProgressDialog*>("TextMeProgress");
        ASSERT_TRUE(box);

        const auto tStart = std::chrono::steady_clock::now();
        if (c.bSignal)
            dlg->OnEndSession();
        else
        {
            m_host.Answer(IDDONTSAVE); // the save question: not saved
            dlg->close();
        }
        EXPECT_LT(std::chrono::steady_clock::now() - tStart, kAtOnce);
        EXPECT_TRUE(dlg->HasEnded());
        EXPECT_FALSE(dlg->IsSendingTextMe());
        EXPECT_TRUE(QTest::qWaitFor([&box] { return box.isNull(); }, 5000));
        QStringList asked{Confirmation("me@example.org")};
        if (!c.bSignal)
            asked << "Would you like to save the changes?";
        const std::vector<QString> texts = m_host.MessageTexts();
        EXPECT_EQ(QStringList(texts.begin(), texts.end()), asked);
        EXPECT_EQ(QFile::exists(DataPath() + ".unsaved"), c.bSignal);
    }
}

// The real sender against a relay on this machine: what arrives, and what the user is told.
TEST_F(TextMeCommandTest, DoneOrFailFromALoopbackRelay)
{
    std::mutex mutex;
    httplib::Params received;
    std::string contentType;
    std::atomic<int> nStatus{200};
    CLoopbackRelay relay; // goes first, before what its handler touches
    relay.server.Post(RelayPath,
                      [&](const httplib::Request& req, httplib::Response& res)
                      {
                          {
                              std::lock_guard lock(mutex);
                              received.clear();
                              httplib::detail::parse_query_text(req.body, received);
                              contentType = req.get_header_value("Content-Type");
                          }
                          res.status = nStatus;
                          res.set_content("relay says", "text/plain");
                      });
    const int nPort = relay.Start();
    ASSERT_GT(nPort, 0);
    m_installed.reset(); // the program's own sender
    m_settings.WriteRelayHost(QStringLiteral("http://127.0.0.1:%1").arg(nPort));

    const ItemRecord item =
        MakeItem("Credit Card", "visa & co", {{"Number", "4111 1111"}, {"Password", "50%/x"}});
    WriteDataFile({item});
    auto dlg = Open();
    SetTextMe(dlg->GetStore(), 0, "5551234567", kThirdGateway, "me@example.org");
    const struct
    {
        int nStatus;
        const char* outcome;
        MsgIcon icon;
    } cases[] = {{200, "Done!", MsgIcon::Information}, {500, "Fail...", MsgIcon::Warning}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nStatus);
        m_host.Clear();
        nStatus = c.nStatus;
        m_host.Answer(IDOK).Answer(IDOK);
        dlg->OnTextMe();
        WaitForSend(*dlg);
        ASSERT_EQ(m_host.MessageTexts(),
                  (std::vector<QString>{Confirmation("5551234567@vtext.com"), c.outcome}));
        EXPECT_EQ(m_host.AskedSoFar()[1].box.icon, c.icon);
        std::lock_guard lock(mutex);
        EXPECT_EQ((std::map<std::string, std::string>(received.begin(), received.end())),
                  ExpectedForm("5551234567@vtext.com", item));
        EXPECT_EQ(contentType, "application/x-www-form-urlencoded");
        received.clear();
    }
    dlg->close();
}

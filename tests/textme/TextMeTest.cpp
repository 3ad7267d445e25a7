// The Text Me message, its recipient, and the relay's form body.
#include "store/Dates.h"
#include "store/ItemStore.h"
#include "textme/MailRelay.h"
#include "textme/RelayRequest.h"
#include "textme/TextMeMessage.h"

#include <gtest/gtest.h>

namespace
{
// Builds an item with fixed creation and due dates, so the expected texts in the cases below can
// be written out in full. The category and creation date appear in none of them.
ItemRecord MakeItem(const QString& strSummary, FieldList fields = {},
                    const QString& strDescription = {}, bool bDue = false)
{
    ItemRecord item;
    item.m_strCategory = QStringLiteral("Personal");
    item.m_tCreated = FromLocal({2010, 3, 1, 8, 0, 0});
    item.m_strSummary = strSummary;
    item.m_fields = std::move(fields);
    item.m_strDescription = strDescription;
    item.m_bHasNextDue = bDue;
    // Set even when bDue is false. The plain "Gym" case still expects "Gym/" with no date, so the
    // flag decides and not the date.
    item.m_tNextDue = FromLocal({2011, 1, 5, 12, 0, 0});
    return item;
}
} // namespace

// The text is the summary and a slash, then "Next Due: date/" if the item has one, then "name:
// value /" for each field with a value, then the description with nothing after it. An empty
// summary still leaves its slash, as in "/Other: x /".
TEST(TextMe, ComposeMessage)
{
    struct Case
    {
        ItemRecord item;
        // Bytes and not a QString, so the comparison also fixes the encoding: the euro sign must
        // come out as the UTF-8 bytes E2 82 AC.
        QByteArray expected;
    };
    const Case cases[] = {
        {MakeItem(QStringLiteral("Gym"),
                  {{QStringLiteral("Name"), QStringLiteral("Joe")},
                   {QStringLiteral("Number"), QStringLiteral("42")}},
                  QStringLiteral("Bring towel"), true),
         "Gym/Next Due: 2011-Jan-05/Name: Joe /Number: 42 /Bring towel"},
        {MakeItem(QStringLiteral("Gym")), "Gym/"},
        {MakeItem({}, {{QStringLiteral("Other"), QStringLiteral("x")}}), "/Other: x /"},
        // Values as stored: no masking, no link rule, no escaping; empty values skipped.
        {MakeItem(QStringLiteral("a<b"), {{QStringLiteral("Password"), QStringLiteral("p&ss w/d%")},
                                          {QStringLiteral("URL"), QStringLiteral("site")},
                                          {QStringLiteral("Username"), QString()}}),
         "a<b/Password: p&ss w/d% /URL: site /"},
        {MakeItem(QStringLiteral("Note"), {}, QStringLiteral("one\r\ntwo")), "Note/one\r\ntwo"},
        {MakeItem(QString::fromUtf8("Caf\xC3\xA9"),
                  {{QString(), QString::fromUtf8("\xE2\x82\xAC")}}),
         "Caf\xC3\xA9/: \xE2\x82\xAC /"},
        {MakeItem({}, {}, {}, true), "/Next Due: 2011-Jan-05/"},
        // A surrogate without its partner is sent as U+FFFD, never as "?".
        {MakeItem(
             QStringLiteral("a") + QChar(char16_t(0xD83D)),
             {{QString(QChar(char16_t(0xDD11))), QStringLiteral("v") + QChar(char16_t(0xD800))}},
             QString(QChar(char16_t(0xDFFF)))),
         "a\xEF\xBF\xBD/\xEF\xBF\xBD: v\xEF\xBF\xBD /\xEF\xBF\xBD"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected.toStdString());
        EXPECT_EQ(ComposeTextMeMessage(c.item), c.expected);
    }
}

TEST(TextMe, Recipient)
{
    // The braces matter: with QString() in their place the line would declare a function, not a
    // store.
    ItemStore store(QString{});
    EXPECT_EQ(GetTextMeRecipient(store), QString());

    store.m_strPhoneNumber = QStringLiteral("5551234567");
    store.m_strCarrierSuffix = QStringLiteral("@txt.example.net");
    store.m_strEmail = QStringLiteral("joe@example.org");
    EXPECT_EQ(GetTextMeRecipient(store), QStringLiteral("5551234567@txt.example.net"));
    // Phone number and suffix are still set here, so the changed result comes from the mode alone.
    store.m_nTextMeMode = 1;
    EXPECT_EQ(GetTextMeRecipient(store), QStringLiteral("joe@example.org"));
    store.m_nTextMeMode = 7; // any mode but 0 means the e-mail address
    EXPECT_EQ(GetTextMeRecipient(store), QStringLiteral("joe@example.org"));

    store.m_nTextMeMode = 0;
    store.m_strCarrierSuffix.clear(); // no carrier chosen: the digits alone
    EXPECT_EQ(GetTextMeRecipient(store), QStringLiteral("5551234567"));
}

TEST(RelayRequest, FormEncoding)
{
    // Letters, digits and * - . _ pass through, a space becomes "+", and every other byte becomes
    // "%" with two uppercase hex digits, "~" included. The array with the zero byte is given its
    // length, 3, because it would otherwise end at that byte. Encoding works on bytes, so one
    // accented letter gives two escapes, %C3%A9.
    EXPECT_EQ(
        FormUrlEncode(QByteArray("AZaz09*-._ ~!\"#$%&'()+,/:;<=>?@[\\]^`{|}\r\n\x7f") +
                      QByteArray("\x00\x80\xff", 3) + QString::fromUtf8("\xC3\xA9").toUtf8()),
        "AZaz09*-._+%7E%21%22%23%24%25%26%27%28%29%2B%2C%2F%3A%3B%3C%3D%3E%3F%40%5B%5C%5D%5E%60"
        "%7B%7C%7D%0D%0A%7F%00%80%FF%C3%A9");
    EXPECT_EQ(FormUrlEncode({}), QByteArray());
}

TEST(RelayRequest, BodyAndHeaders)
{
    // The recipient is used twice, as to_addr and after "From: " in the headers field.
    const QByteArray body = BuildRelayFormBody(QStringLiteral("5551234567@txt.example.net"),
                                               "Gym/Name: Joe /50% & more");
    // Only the values are encoded, not the "&" and "=" that separate the fields. The "&" in the
    // message becomes %26 and so cannot end its field early.
    EXPECT_EQ(body, "to_addr=5551234567%40txt.example.net&subject=-"
                    "&headers=From%3A+5551234567%40txt.example.net"
                    "&message=Gym%2FName%3A+Joe+%2F50%25+%26+more");
    // The length counts encoded bytes. The message has 25 characters, five of which grow to three
    // bytes each, so it adds 35 to the 135.
    EXPECT_EQ(BuildRelayHeaders(body),
              QStringList({QStringLiteral("Content-Length: 135"),
                           QStringLiteral("Content-Type: application/x-www-form-urlencoded")}));
    EXPECT_EQ(body.size(), 135);

    // The recipient is UTF-8 before it is encoded; an empty one still gives all four fields.
    EXPECT_EQ(BuildRelayFormBody(QString::fromUtf8("j\xC3\xB6@example.org"), {}),
              "to_addr=j%C3%B6%40example.org&subject=-&headers=From%3A+j%C3%B6%40example.org"
              "&message=");
    EXPECT_EQ(BuildRelayFormBody({}, {}), "to_addr=&subject=-&headers=From%3A+&message=");
    // A recipient read from an old data file may hold a lone surrogate: U+FFFD, never "?".
    EXPECT_EQ(BuildRelayFormBody(QStringLiteral("a") + QChar(char16_t(0xDC00)), {}),
              "to_addr=a%EF%BF%BD&subject=-&headers=From%3A+a%EF%BF%BD&message=");
}

// Without a scheme, a loopback host gets http and any other gets https. A written https is kept
// even for loopback, while a written http is accepted for loopback only. Outer spaces are dropped
// and the scheme is lowercased, but the host keeps its case. Ports run from 1 to 65535.
TEST(RelayRequest, RelayUrl)
{
    const QString path = QString::fromLatin1(RelayPath);
    struct Case
    {
        const char* host;
        const char* url; // empty: refused
    };
    const Case cases[] = {
        // Anything off this machine goes over HTTPS.
        {"www.tarnwick.example", "https://www.tarnwick.example/tarnwick/send_email.php"},
        {"relay.example.com:8443", "https://relay.example.com:8443/tarnwick/send_email.php"},
        {" https://Relay.Example.com ", "https://Relay.Example.com/tarnwick/send_email.php"},
        {"192.0.2.7", "https://192.0.2.7/tarnwick/send_email.php"},
        {"[2001:db8::1]:99", "https://[2001:db8::1]:99/tarnwick/send_email.php"},
        {"2130706433", "https://2130706433/tarnwick/send_email.php"}, // not written as loopback
        {"https://127.0.0.1", "https://127.0.0.1/tarnwick/send_email.php"},
        // Plain HTTP only on loopback.
        {"127.0.0.1:8080", "http://127.0.0.1:8080/tarnwick/send_email.php"},
        {"127.9.9.9", "http://127.9.9.9/tarnwick/send_email.php"},
        {"LocalHost:1", "http://LocalHost:1/tarnwick/send_email.php"},
        {"[::1]:65535", "http://[::1]:65535/tarnwick/send_email.php"},
        {"HTTP://localhost", "http://localhost/tarnwick/send_email.php"},
        {"http://relay.example.com", ""},
        {"http://2130706433", ""},
        {"http://[2001:db8::1]", ""},
        // Only a host and a port.
        {"", ""},
        {"relay.example.com:0", ""},
        {"relay.example.com:65536", ""},
        {"relay.example.com:", ""},
        {"relay.example.com:x", ""},
        {"relay.example.com/other", ""},
        {"relay.example.com?x=1", ""},
        {"joe@relay.example.com", ""},
        {"evil.example#relay.example.com", ""},
        {"relay example.com", ""},
        {"r\xC3\xA9lay.example", ""},
        {"[::1", ""},
        {"[nothost]:80", ""},
        {"[::1]x", ""},
        {"ftp://relay.example.com", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.host);
        // An empty and a null QByteArray compare equal, so either one passes as a refusal.
        EXPECT_EQ(MakeRelayUrl(QString::fromUtf8(c.host), path), QByteArray(c.url));
    }
    // The host is a valid one in both calls, so the path alone causes the refusal. Without its
    // leading slash the path would run into the host name.
    EXPECT_EQ(MakeRelayUrl(QStringLiteral("127.0.0.1"), QStringLiteral("no-slash")), QByteArray());
    EXPECT_EQ(MakeRelayUrl(QStringLiteral("127.0.0.1"), QStringLiteral("/a b")), QByteArray());
}

// The Text Me mail to the user's own mail server: its headers, its date, and its body in
// quoted-printable, read back the way a receiving program reads them.
#include "MailParts.h"

#include "textme/MailMessage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace
{
// 2026-03-14 09:26:53 in Berlin.
constexpr Timestamp kMarch = 1773476813;

// Sets TZ for the life of the object.
class CScopedTimeZone
{
public:
    // The old value is copied before setenv(), which may overwrite the string getenv() points to.
    // tzset() then makes the C library take up the new zone.
    explicit CScopedTimeZone(const char* pszZone)
    {
        if (const char* pszOld = std::getenv("TZ"))
            m_old = pszOld;
        ::setenv("TZ", pszZone, 1);
        ::tzset();
    }
    ~CScopedTimeZone()
    {
        // Null means TZ was not set at all, so it is removed again instead of being set to
        // something.
        if (m_old.isNull())
            ::unsetenv("TZ");
        else
            ::setenv("TZ", m_old.constData(), 1);
        ::tzset();
    }
    // A copy would put the old zone back a second time, at a moment of its own.
    CScopedTimeZone(const CScopedTimeZone&) = delete;
    CScopedTimeZone& operator=(const CScopedTimeZone&) = delete;

private:
    QByteArray m_old;
};
} // namespace

// Compares every byte, so the order of the headers counts too. The zone is not set here: the
// expected date needs a test process whose local time is one hour ahead of UTC on that day.
TEST(MailMessage, TheWholeMail)
{
    const QByteArray mail = BuildTextMeMail(
        QStringLiteral("me@example.org"), QStringLiteral("5551234567@vtext.com"),
        "Gym/Next Due: 2026-Apr-23/Password: s3=cr\xc3\xa9t /Bring\r\ntowel", kMarch, "0123abcd");
    // The domain of the Message-ID is the sender's, "=" becomes "=3D", the two UTF-8 bytes of the
    // accented letter become "=C3=A9", and the body gains a closing CR LF that the message did not
    // have.
    EXPECT_EQ(mail, QByteArray("Date: Sat, 14 Mar 2026 09:26:53 +0100\r\n"
                               "From: <me@example.org>\r\n"
                               "To: <5551234567@vtext.com>\r\n"
                               "Subject: -\r\n"
                               "Message-ID: <0123abcd@example.org>\r\n"
                               "MIME-Version: 1.0\r\n"
                               "Content-Type: text/plain; charset=UTF-8\r\n"
                               "Content-Transfer-Encoding: quoted-printable\r\n"
                               "\r\n"
                               "Gym/Next Due: 2026-Apr-23/Password: s3=3Dcr=C3=A9t /Bring\r\n"
                               "towel\r\n"));
}

// One instant in several zones: 08:26:53 UTC is 09:26:53 in Berlin in March. 120 days later summer
// time applies there, so the same UTC time reads 10:26:53 with +0200. Kolkata covers an offset
// that is not a whole hour, and the day of the month has no leading zero.
TEST(MailMessage, DateInTheLocalZone)
{
    const struct
    {
        const char* zone;
        Timestamp t;
        const char* expected;
    } cases[] = {
        {"Europe/Berlin", kMarch, "Sat, 14 Mar 2026 09:26:53 +0100"},
        {"Europe/Berlin", kMarch + 120 * 86400, "Sun, 12 Jul 2026 10:26:53 +0200"},
        {"America/New_York", kMarch, "Sat, 14 Mar 2026 04:26:53 -0400"},
        {"Asia/Kolkata", kMarch, "Sat, 14 Mar 2026 13:56:53 +0530"},
        {"UTC", 0, "Thu, 1 Jan 1970 00:00:00 +0000"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.zone);
        // Lives for one turn of the loop, so the zone from before is back before the next case
        // sets its own.
        const CScopedTimeZone zone(c.zone);
        EXPECT_EQ(MailDate(c.t), c.expected);
    }
}

// Whatever the message holds, the body is well-formed quoted-printable that decodes to exactly
// the message's bytes.
TEST(MailMessage, BodyDecodesToTheMessage)
{
    // A line may hold 76 characters, the "=" of a soft break included. So 76 times "x" is expected
    // as 75 and "=", then the last one. After 74 times "x" an escaped "=" would reach 77, so the
    // break comes first and "=3D" moves whole to the next line. Dots are left alone here, since
    // doubling them belongs to the SMTP transfer.
    const struct
    {
        const char* name;
        QByteArray message;
        QByteArray encoded; // empty: only the round trip is checked
    } cases[] = {
        {"plain text stays", "Gym/", "Gym/"},
        {"equals sign", "a=b", "a=3Db"},
        {"UTF-8", "caf\xc3\xa9", "caf=C3=A9"},
        {"space before a line break", "a \r\nb\t\r\nc ", "a=20\r\nb=09\r\nc=20"},
        {"space inside a line", "a b\tc", "a b\tc"},
        {"lone line feed and carriage return", "a\nb\rc\r", "a=0Ab=0Dc=0D"},
        {"a control character", QByteArray("a\0b\x1b", 4), "a=00b=1B"},
        {"a line of 76 is broken", QByteArray(76, 'x'), QByteArray(75, 'x') + "=\r\n" + "x"},
        {"no escape is split by a soft break", QByteArray(74, 'x') + "=",
         QByteArray(74, 'x') + "=\r\n=3D"},
        {"a very long message", QByteArray(10000, 'm') + "\xe2\x82\xac" + QByteArray(300, ' '), {}},
        {"dots at line starts", ".\r\n..\r\n.x", ".\r\n..\r\n.x"},
        {"empty", "", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const QByteArray encoded = EncodeQuotedPrintable(c.message);
        // Tests for null, not for empty, so a case that expects an empty text is still compared.
        if (!c.encoded.isNull())
        {
            EXPECT_EQ(encoded, c.encoded);
        }
        // The decoder returns nothing for an overlong line, white space at a line's end or a
        // malformed escape, so this checks the form as well as the content.
        const std::optional<QByteArray> decoded = DecodeQuotedPrintable(encoded);
        ASSERT_TRUE(decoded.has_value()) << "not well-formed: " << encoded.left(200).constData();
        EXPECT_TRUE(*decoded == c.message) << "decodes to something else";

        // And so inside the whole mail.
        const CParsedMail mail =
            ParseMail(BuildTextMeMail(QStringLiteral("me@example.org"),
                                      QStringLiteral("you@example.org"), c.message, kMarch, "id"));
        ASSERT_TRUE(mail.bWellFormed);
        ASSERT_TRUE(mail.body.endsWith("\r\n"));
        // The mail closes its body with a CR LF of its own. Left on, it would decode to two bytes
        // more than the message: "Gym/\r\n" instead of "Gym/".
        EXPECT_EQ(DecodeQuotedPrintable(mail.body.chopped(2)), c.message);
    }
}

// Nothing from an address can add a header, an address or an SMTP command: an address that is
// not a plain one gives no mail at all.
TEST(MailMessage, OnlyPlainAddressesMakeAMail)
{
    const struct
    {
        const char* address;
        bool bPlain;
    } cases[] = {
        {"me@example.org", true},
        {"first.last+tag@sub.example.org", true},
        {"5551234567@vtext.com", true},
        {"me@example.org\r\nBcc: all@example.org", false},
        {"me@example.org\n", false},
        {"me@exa\tmple.org", false},
        {"me @example.org", false},
        {"<me@example.org>", false},
        {"me@example.org>, <all@example.org", false},
        {"Me <me@example.org>", false},
        {"\"me\"@example.org", false},
        {"me@example.org;x", false},
        {"me@ex@ample.org", false},
        {"@example.org", false},
        {"me@", false},
        {"me", false},
        {"", false},
        {"m\xc3\xa9@example.org", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.address);
        const QString address = QString::fromUtf8(c.address);
        EXPECT_EQ(IsPlainMailAddress(address), c.bPlain);
        const QString plain = QStringLiteral("me@example.org");
        // The address is tried as sender and then as recipient, each time beside a plain one, so
        // an empty mail can only come from the address under test.
        EXPECT_EQ(BuildTextMeMail(address, plain, "m", kMarch, "id").isEmpty(), !c.bPlain);
        EXPECT_EQ(BuildTextMeMail(plain, address, "m", kMarch, "id").isEmpty(), !c.bPlain);
    }
    // 250 letters and "@b.org" make 256 characters, each of them plain, so it is the length that
    // is refused.
    EXPECT_FALSE(IsPlainMailAddress(QString(250, u'a') + QStringLiteral("@b.org")));
    // The token is written into a header as well, so a line break in it must give no mail although
    // both addresses are plain.
    EXPECT_TRUE(BuildTextMeMail(QStringLiteral("a@b.org"), QStringLiteral("c@d.org"), "m", kMarch,
                                "id>\r\nBcc: x")
                    .isEmpty());
}

TEST(MailMessage, EachMailItsOwnMessageId)
{
    const QByteArray first = NewMessageIdToken();
    EXPECT_EQ(first.size(), 32);
    EXPECT_NE(first, NewMessageIdToken());
    const CParsedMail mail = ParseMail(
        BuildTextMeMail(QStringLiteral("a@b.org"), QStringLiteral("c@d.org"), "m", kMarch, first));
    EXPECT_EQ(mail.Header("Message-ID"), "<" + first + "@b.org>");
}

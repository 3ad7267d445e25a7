/*
 * Builds the complete text of a mail, headers and quoted-printable body, from two addresses, a
 * message, a time and a token. BuildTextMeMail checks its inputs first and joins them into header
 * lines only afterwards, so nothing in them can end a line or a bracket early. An empty result
 * means refusal: a bad address, a bad token or a time that has no local form. NewMessageIdToken
 * makes a token that passes that check.
 */
#include "MailMessage.h"

#include <QRandomGenerator>

#include <algorithm>
#include <ctime>

namespace
{

// The longest address an SMTP path holds (RFC 5321: 256 with its brackets).
constexpr qsizetype kMaxAddressLength = 254;
// An encoded line, its soft break "=" included (RFC 2045).
constexpr int kMaxEncodedLine = 76;

// English whatever the user's locale, as the standard wants.
const char* const kDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Leaves out "@", ">" and line ends, which would break the Message-ID header the token is put
// into.
bool IsTokenChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-';
}

QByteArray TwoDigits(int n)
{
    return QByteArray::number(n).rightJustified(2, '0');
}

} // namespace

// Accepts printable ASCII only, without spaces, brackets, quotes or separators. BuildTextMeMail
// relies on this: toLatin1 then loses nothing, and the address fits between "<" and ">".
bool IsPlainMailAddress(const QString& strAddress)
{
    if (strAddress.isEmpty() || strAddress.size() > kMaxAddressLength)
        return false;
    const auto isPlain = [](QChar c)
    { return c > u' ' && c < QChar(0x7F) && !QStringView(u"<>()[],;:\\\"").contains(c); };
    if (!std::all_of(strAddress.begin(), strAddress.end(), isPlain))
        return false;
    // Exactly one "@", with at least one character on each side.
    const qsizetype nAt = strAddress.indexOf(u'@');
    return nAt > 0 && nAt == strAddress.lastIndexOf(u'@') && nAt < strAddress.size() - 1;
}

QByteArray EncodeQuotedPrintable(const QByteArray& bytes)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 4 + 8);
    int nLine = 0; // characters on the current encoded line
    // Takes a literal or a whole escape at once, so a soft break never splits "=C3". At 73
    // characters an escape would reach 76, over the limit of 75, and goes to the next line.
    const auto put = [&out, &nLine](const char* p, int n)
    {
        // Room is left for the soft break that would end this line.
        if (nLine + n > kMaxEncodedLine - 1)
        {
            out += "=\r\n";
            nLine = 0;
        }
        out.append(p, n);
        nLine += n;
    };
    for (qsizetype i = 0; i < bytes.size(); ++i)
    {
        const auto c = static_cast<unsigned char>(bytes[i]);
        // Only a full CR LF pair is a line break; a lone CR or LF falls through and is escaped as
        // =0D or =0A.
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
        {
            out += "\r\n";
            nLine = 0;
            ++i;
            continue;
        }
        // A space or tab ending a line is escaped, since mail transport may strip it there.
        const bool bLineEnds =
            i + 1 == bytes.size() ||
            (bytes[i + 1] == '\r' && i + 2 < bytes.size() && bytes[i + 2] == '\n');
        const bool bLiteral =
            (c > ' ' && c < 0x7F && c != '=') || ((c == ' ' || c == '\t') && !bLineEnds);
        if (bLiteral)
        {
            const char ch = static_cast<char>(c);
            put(&ch, 1);
        }
        else
        {
            const char escaped[3] = {'=', Hex[c >> 4], Hex[c & 0x0F]};
            put(escaped, 3);
        }
    }
    return out;
}

QByteArray MailDate(Timestamp t)
{
    const auto tt = static_cast<time_t>(t);
    struct tm local = {};
    if (!localtime_r(&tt, &local))
        return {};
    // The sign is kept apart from the digits: -12600 seconds give -210 minutes, written "-0330".
    const long nOffset = local.tm_gmtoff / 60; // minutes east of UTC
    const long nAbs = nOffset < 0 ? -nOffset : nOffset;
    QByteArray date = kDayNames[local.tm_wday];
    date += ", " + QByteArray::number(local.tm_mday) + ' ' + kMonthNames[local.tm_mon] + ' ' +
            QByteArray::number(local.tm_year + 1900) + ' ' + TwoDigits(local.tm_hour) + ':' +
            TwoDigits(local.tm_min) + ':' + TwoDigits(local.tm_sec) + ' ' +
            (nOffset < 0 ? '-' : '+') + TwoDigits(static_cast<int>(nAbs / 60)) +
            TwoDigits(static_cast<int>(nAbs % 60));
    return date;
}

QByteArray BuildTextMeMail(const QString& strFrom, const QString& strTo, const QByteArray& message,
                           Timestamp tDate, const QByteArray& messageIdToken)
{
    if (!IsPlainMailAddress(strFrom) || !IsPlainMailAddress(strTo) || messageIdToken.isEmpty() ||
        !std::all_of(messageIdToken.begin(), messageIdToken.end(), IsTokenChar))
        return {};
    const QByteArray date = MailDate(tDate);
    if (date.isEmpty())
        return {};
    const QByteArray from = strFrom.toLatin1();
    const QByteArray to = strTo.toLatin1();
    QByteArray mail;
    mail += "Date: " + date + "\r\n";
    mail += "From: <" + from + ">\r\n";
    mail += "To: <" + to + ">\r\n";
    mail += QByteArray("Subject: ") + TextMeMailSubject + "\r\n";
    // The domain is what follows the sender's "@", which the address check has guaranteed.
    mail += "Message-ID: <" + messageIdToken + '@' + from.mid(from.indexOf('@') + 1) + ">\r\n";
    mail += "MIME-Version: 1.0\r\n";
    mail += "Content-Type: text/plain; charset=UTF-8\r\n";
    mail += "Content-Transfer-Encoding: quoted-printable\r\n";
    mail += "\r\n";
    mail += EncodeQuotedPrintable(message);
    mail += "\r\n";
    return mail;
}

QByteArray NewMessageIdToken()
{
    // 128 random bits, giving 32 hex digits.
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex();
}

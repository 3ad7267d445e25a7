/*
 * Turns a recipient and a message into the body of a form POST and the header lines that go with
 * it. The body has to be finished before the headers are built, because the length header counts
 * its encoded bytes.
 */
#include "RelayRequest.h"

#include "store/Utf8.h"

QByteArray FormUrlEncode(const QByteArray& bytes)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    QByteArray encoded;
    encoded.reserve(bytes.size() * 3);
    for (const char ch : bytes)
    {
        // Without the cast a byte above 127 could be negative, and the shift below would give a
        // negative table index. The byte 0xE9 comes out as "%E9".
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '*' || c == '-' || c == '.' || c == '_')
        {
            encoded += ch;
        }
        else if (c == ' ')
        {
            encoded += '+';
        }
        else
        {
            encoded += '%';
            encoded += Hex[c >> 4];
            encoded += Hex[c & 0x0F];
        }
    }
    return encoded;
}

QByteArray BuildRelayFormBody(const QString& strRecipient, const QByteArray& message)
{
    const QByteArray recipient = EncodeUtf8(strRecipient);
    QByteArray body;
    body += "to_addr=";
    body += FormUrlEncode(recipient);
    body += "&subject=";
    body += FormUrlEncode("-");
    body += "&headers=";
    body += FormUrlEncode("From: " + recipient);
    body += "&message=";
    body += FormUrlEncode(message);
    return body;
}

QStringList BuildRelayHeaders(const QByteArray& body)
{
    return {QStringLiteral("Content-Length: %1").arg(body.size()),
            QStringLiteral("Content-Type: application/x-www-form-urlencoded")};
}

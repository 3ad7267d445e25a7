#pragma once

// Reading a mail as a receiving program does: its header lines, and its body decoded from
// quoted-printable by the rules of RFC 2045, strictly, so that a fault of the encoder shows.

#include <QByteArray>
#include <QList>

#include <optional>

struct CParsedMail
{
    QList<QByteArray> headerLines; // as they stand, without their CR LF
    QByteArray body;               // after the empty line, as it stands
    bool bWellFormed = false;      // CR LF lines only, and the empty line there

    // The value of the one header of that name (case ignored), or nothing when there is no
    // such header or more than one.
    std::optional<QByteArray> Header(const QByteArray& name) const
    {
        std::optional<QByteArray> value;
        for (const QByteArray& line : headerLines)
        {
            const qsizetype nColon = line.indexOf(':');
            if (nColon > 0 && line.left(nColon).toLower() == name.toLower())
            {
                if (value)
                    return std::nullopt;
                value = line.mid(nColon + 1).trimmed();
            }
        }
        return value;
    }
};

inline CParsedMail ParseMail(const QByteArray& data)
{
    CParsedMail mail;
    const qsizetype nEnd = data.indexOf("\r\n\r\n");
    if (nEnd < 0)
        return mail;
    mail.headerLines = data.left(nEnd).split('\n');
    bool bCrLf = true;
    for (QByteArray& line : mail.headerLines)
    {
        if (line.endsWith('\r'))
            line.chop(1);
        else if (&line != &mail.headerLines.back())
            bCrLf = false;
        bCrLf = bCrLf && !line.contains('\r');
    }
    mail.body = data.mid(nEnd + 4);
    mail.bWellFormed = bCrLf;
    return mail;
}

// The bytes a quoted-printable text stands for, or nothing when it breaks a rule: a line
// longer than 76 characters, a bare CR or LF, a byte outside printable ASCII, space and tab,
// an "=" not followed by two upper-case hexadecimal digits or the line's end, or white space
// at the end of a line.
inline std::optional<QByteArray> DecodeQuotedPrintable(const QByteArray& encoded)
{
    const auto hexValue = [](char c) -> int
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    QByteArray decoded;
    const QList<QByteArray> lines = encoded.split('\n');
    for (qsizetype n = 0; n < lines.size(); ++n)
    {
        QByteArray line = lines[n];
        const bool bLast = n + 1 == lines.size();
        if (!bLast)
        {
            if (!line.endsWith('\r'))
                return std::nullopt;
            line.chop(1);
        }
        if (line.size() > 76 || line.endsWith(' ') || line.endsWith('\t'))
            return std::nullopt;
        bool bSoft = false;
        for (qsizetype i = 0; i < line.size(); ++i)
        {
            const auto c = static_cast<unsigned char>(line[i]);
            if (c == '=')
            {
                if (i + 1 == line.size())
                {
                    bSoft = true;
                    break;
                }
                const int hi = i + 1 < line.size() ? hexValue(line[i + 1]) : -1;
                const int lo = i + 2 < line.size() ? hexValue(line[i + 2]) : -1;
                if (hi < 0 || lo < 0)
                    return std::nullopt;
                decoded += static_cast<char>(hi * 16 + lo);
                i += 2;
            }
            else if ((c >= ' ' && c < 0x7F) || c == '\t')
                decoded += static_cast<char>(c);
            else
                return std::nullopt;
        }
        if (!bLast && !bSoft)
            decoded += "\r\n";
    }
    return decoded;
}

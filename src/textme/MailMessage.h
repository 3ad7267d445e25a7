#pragma once

#include "store/Timestamp.h"

#include <QByteArray>
#include <QString>

// The subject of a Text Me mail: the same single hyphen the relay's form gives its mail, so
// that a phone shows the same message whichever way it went, with no subject line before it.
inline constexpr char TextMeMailSubject[] = "-";

// A plain mail address, local@domain, of printable ASCII: no spaces, no control characters,
// none of <>()[],;:\" and exactly one "@" with text on both sides. Nothing else goes into a
// header or an SMTP command, where a line break or a bracket would add lines or addresses of
// its own.
bool IsPlainMailAddress(const QString& strAddress);

// Quoted-printable (RFC 2045) of the bytes: CR LF pairs become the mail's line breaks, a lone CR
// or LF and every byte outside printable ASCII become "=XX", a space or tab before a line break
// becomes "=20" or "=09", and no line is longer than 76 characters (a soft break "=" ends the
// longer ones). The result decodes to exactly the bytes given.
QByteArray EncodeQuotedPrintable(const QByteArray& bytes);

// The date of a mail header (RFC 5322) in local time: "Sat, 14 Mar 2026 09:26:53 +0100".
QByteArray MailDate(Timestamp t);

// The Text Me mail (RFC 5322, CR LF lines): the headers Date, From, To, Subject, Message-ID
// ("<token@domain of the sender>"), MIME-Version and a UTF-8 text/plain body in
// quoted-printable, then the message as body. Empty when an address is not a plain one or the
// token holds anything but letters, digits, "." and "-".
QByteArray BuildTextMeMail(const QString& strFrom, const QString& strTo, const QByteArray& message,
                           Timestamp tDate, const QByteArray& messageIdToken);

// A token for a Message-ID that no other mail has: 32 random hexadecimal digits.
QByteArray NewMessageIdToken();

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The relay script on the host.
inline constexpr char RelayPath[] = "/tarnwick/send_email.php";

// application/x-www-form-urlencoded: ASCII letters and digits and "*-._" stay, a space
// becomes "+", every other byte "%XX" in upper-case hex.
QByteArray FormUrlEncode(const QByteArray& bytes);

// The relay's form: to_addr=<recipient>&subject=-&headers=From: <recipient>&message=<message>,
// each value form-encoded from its UTF-8 bytes.
QByteArray BuildRelayFormBody(const QString& strRecipient, const QByteArray& message);

// The header lines sent with a body: "Content-Length: <bytes>", then
// "Content-Type: application/x-www-form-urlencoded".
QStringList BuildRelayHeaders(const QByteArray& body);

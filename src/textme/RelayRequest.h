#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The relay host built into the program: the default of the "RelayHost" value in the
// "Setting" section of the settings. A host name, optionally followed by ":port". It is a
// reserved name that never resolves, so that no message (they carry passwords) can reach a
// stranger's server until the maker's relay host is configured.
inline constexpr char kDefaultRelayHost[] = "www.tarnwick.example";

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

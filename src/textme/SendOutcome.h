#pragma once

#include <QByteArray>
#include <QString>

// Why a Text Me message did not go out, through the relay or the user's own mail server.
enum class SendFailure
{
    None,      // it went out
    Cancelled, // the user ended it
    // A host, port, address or security the program will not use (see MakeRelayUrl and
    // MakeMailServerUrl), or a mail whose header would hold a line break.
    RefusedSettings,
    CannotResolve,         // the host name does not resolve
    ConnectionRefused,     // nothing listens at the host and port
    CouldNotConnect,       // any other failure to connect (no route, network down)
    TimedOut,              // no connection, or nothing moved, within the time-outs
    CertificateNotTrusted, // the server's certificate does not chain to a trusted one, names
                           // another host, or is not the one the user trusted
    TlsNotOffered,         // STARTTLS asked for, and the mail server does not offer it
    LoginRefused,          // the mail server refused the user name and password
    SenderRefused,         // the mail server refused the sender (MAIL FROM)
    RecipientRefused,      // the mail server refused the recipient (RCPT TO)
    ServerAnswered,        // the relay answered a status other than 200, or the mail server
                           // refused the mail itself: the code is in nCode
    PasswordUnavailable,   // the log-in's password could not be had: none is kept, or the
                           // keyring failed (strDetail then says why)
    Other,                 // anything else: strDetail says what, in the transfer layer's words
};

struct SendOutcome
{
    SendFailure failure = SendFailure::None;
    // The relay's HTTP status, or the mail server's last reply code; 0 when none came.
    long nCode = 0;
    // For Other: the transfer layer's own words. Never holds a password.
    QString strDetail;
    // For CertificateNotTrusted from a mail server: its certificate (DER) as it was offered,
    // so that the user can be shown its fingerprint and trust it. Empty otherwise.
    QByteArray peerCertificate;

    bool Succeeded() const { return failure == SendFailure::None; }
};

#pragma once

#include <QObject>
#include <QString>

#include <functional>

// The password of the user's own mail server lives in the desktop's keyring (the Secret
// Service, through qtkeychain), filed under the application name, the user name and the
// host: never in the settings file, the data file, a log or a message. A password is only
// ever read for the host it was kept for, so a changed host never gets the old one. There is
// no fallback to a file when no keyring answers: the call fails and says why.

struct KeyringAnswer
{
    bool bOk = false;
    bool bNotFound = false; // no password is kept for that user and host
    QString strPassword;    // what a read found
    QString strError;       // the keyring's own words when it failed
};

// The keyring calls run on the calling thread's event loop (the window's). done is called
// there once the keyring answered, unless pContext went first; the keyring may take its time
// (it can ask the user to unlock it).
void ReadMailPassword(const QString& strHost, const QString& strUser, QObject* pContext,
                      std::function<void(const KeyringAnswer&)> done);
void WriteMailPassword(const QString& strHost, const QString& strUser, const QString& strPassword,
                       QObject* pContext, std::function<void(const KeyringAnswer&)> done);

// The keyring's names of an account: its service, and its key ("user@host").
QString MailPasswordService();
QString MailPasswordKey(const QString& strHost, const QString& strUser);

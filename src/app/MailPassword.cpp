/*
 * Reads and writes one keyring entry per user and host through asynchronous jobs. Both calls
 * derive the same service and key, so a read finds what a write kept, and hand their job to Run.
 * Run sets it up, starts it and turns its result into the KeyringAnswer passed to the callback.
 */
#include "MailPassword.h"

#include "AppInfo.h"

#include <qt6keychain/keychain.h>

namespace
{

void Run(QKeychain::Job* pJob, const QString& strKey, QObject* pContext,
         std::function<void(const KeyringAnswer&)> done)
{
    pJob->setKey(strKey);
    // Never kept in a plain file where no keyring answers.
    pJob->setInsecureFallback(false);
    // A job that is running is never deleted under the keyring's answer: it goes by itself
    // once it finished, whether or not anybody still listens.
    pJob->setAutoDelete(true);
    // Connected before start(), with pContext as receiver: once pContext is destroyed the
    // connection is gone and done is not called.
    QObject::connect(pJob, &QKeychain::Job::finished, pContext,
                     [done = std::move(done)](QKeychain::Job* pFinished)
                     {
                         KeyringAnswer answer;
                         answer.bOk = pFinished->error() == QKeychain::NoError;
                         answer.bNotFound = pFinished->error() == QKeychain::EntryNotFound;
                         // A missing entry is a failure too: bOk false, bNotFound true, strError
                         // filled.
                         if (!answer.bOk)
                             answer.strError = pFinished->errorString();
                         // A write job fails this cast, so its answer carries no password.
                         if (auto* pRead = qobject_cast<QKeychain::ReadPasswordJob*>(pFinished);
                             pRead && answer.bOk)
                             answer.strPassword = pRead->textData();
                         done(answer);
                     });
    pJob->start();
}

} // namespace

QString MailPasswordService()
{
    return ApplicationName() + QStringLiteral(" mail server");
}

QString MailPasswordKey(const QString& strHost, const QString& strUser)
{
    // The host is normalised, the user name is not: "Ann" with " MAIL " gives "Ann@mail". Another
    // form would no longer find passwords already kept.
    return strUser + QLatin1Char('@') + strHost.trimmed().toLower();
}

void ReadMailPassword(const QString& strHost, const QString& strUser, QObject* pContext,
                      std::function<void(const KeyringAnswer&)> done)
{
    Run(new QKeychain::ReadPasswordJob(MailPasswordService()), MailPasswordKey(strHost, strUser),
        pContext, std::move(done));
}

void WriteMailPassword(const QString& strHost, const QString& strUser, const QString& strPassword,
                       QObject* pContext, std::function<void(const KeyringAnswer&)> done)
{
    auto* pJob = new QKeychain::WritePasswordJob(MailPasswordService());
    pJob->setTextData(strPassword);
    Run(pJob, MailPasswordKey(strHost, strUser), pContext, std::move(done));
}

// The mail server's password in the desktop's real keyring: gnome-keyring's Secret Service on
// a session bus of the test's own, reached through qtkeychain as the program reaches it.
#include "TestKeyring.h"

#include "app/MailPassword.h"

#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <optional>

namespace
{

// Every file below the folder that holds the bytes.
QStringList FilesHolding(const QString& strFolder, const QByteArray& bytes)
{
    QStringList found;
    // Without the Hidden filter the iterator would pass over dot files and would not descend into
    // dot folders, where programs keep much of their data under a home folder. Symbolic links to
    // folders are not followed.
    QDirIterator it(strFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
    {
        QFile file(it.next());
        // A file that cannot be opened is skipped silently, so an empty result speaks only for the
        // files that could be read.
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(bytes))
            found << file.fileName();
    }
    return found;
}

} // namespace

TEST(MailPassword, KeptForItsUserAndHostAlone)
{
    ASSERT_TRUE(CTestKeyring::StartKeyring());
    // The spaces and the letter outside ASCII make the comparison below fail if the password is
    // changed by an encoding on its way to the keyring and back.
    const QString strPassword = QStringLiteral("app p\u00e4ss-w0rd 1");
    const std::optional<KeyringAnswer> written = KeepPassword(
        QStringLiteral("smtp.example.org"), QStringLiteral("me@example.org"), strPassword);
    // An empty optional means that no answer came, which is a different failure from an answer
    // with bOk false, and it has to be ruled out before the dereference.
    ASSERT_TRUE(written);
    ASSERT_TRUE(written->bOk) << written->strError.toStdString();

    // All lookups run against the one password stored above. The second host differs in capitals
    // and in the blanks around it, so the lookup has to ignore both to find the entry.
    const struct
    {
        const char* name;
        QString host;
        QString user;
        bool bFound;
    } cases[] = {
        {"the same account", "smtp.example.org", "me@example.org", true},
        {"the host in other letter case", " SMTP.Example.org ", "me@example.org", true},
        {"another host never gets it", "smtp.example.net", "me@example.org", false},
        {"another user never gets it", "smtp.example.org", "you@example.org", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::optional<KeyringAnswer> read = ReadKeptPassword(c.host, c.user);
        ASSERT_TRUE(read) << "the keyring did not answer";
        EXPECT_EQ(read->bOk, c.bFound) << read->strError.toStdString();
        // A miss has to be told apart from a keyring that failed: bOk is false in both, but only
        // the miss sets bNotFound.
        EXPECT_EQ(read->bNotFound, !c.bFound);
        EXPECT_EQ(read->strPassword, c.bFound ? strPassword : QString());
    }

    // A new password replaces the old one.
    ASSERT_TRUE(KeepPassword(QStringLiteral("smtp.example.org"), QStringLiteral("me@example.org"),
                             QStringLiteral("second"))
                    .value_or(KeyringAnswer())
                    .bOk);
    EXPECT_EQ(ReadKeptPassword(QStringLiteral("smtp.example.org"), QStringLiteral("me@example.org"))
                  .value_or(KeyringAnswer())
                  .strPassword,
              QStringLiteral("second"));
}

// The keyring keeps it, encrypted; no file of the program's or the keyring's holds it in clear.
TEST(MailPassword, InNoFileInClear)
{
    ASSERT_TRUE(CTestKeyring::StartKeyring());
    const QString strPassword = QStringLiteral("unmistakable-secret-4711");
    ASSERT_TRUE(KeepPassword(QStringLiteral("smtp.example.org"),
                             QStringLiteral("clear@example.org"), strPassword)
                    .value_or(KeyringAnswer())
                    .bOk);
    // With no keyring file on disk the search below would pass without having looked at anything.
    const QStringList keyrings = QDir(CTestKeyring::KeyringFolder()).entryList(QDir::Files);
    EXPECT_FALSE(keyrings.isEmpty()) << "the keyring kept nothing on disk";
    for (const QString& strFolder :
         {CTestKeyring::KeyringFolder(), QString::fromLocal8Bit(qgetenv("HOME"))})
    {
        // Base64 would hide the password from a plain search while anyone could still read it. The
        // 24 bytes give 32 characters without padding.
        for (const QByteArray& form : {strPassword.toUtf8(), strPassword.toUtf8().toBase64()})
            EXPECT_EQ(FilesHolding(strFolder, form), QStringList()) << form.constData();
    }
}

// No Secret Service on the bus: the call fails and says why, and nothing is kept elsewhere.
TEST(MailPassword, NoKeyringSaysSo)
{
    // The test needs a bus where no keyring answers, so it is skipped once an earlier test has
    // started one in the same process.
    if (CTestKeyring::IsKeyringRunning())
        GTEST_SKIP() << "the keyring of another test runs in this process";
    ASSERT_TRUE(CTestKeyring::StartBus());
    const std::optional<KeyringAnswer> written =
        KeepPassword(QStringLiteral("smtp.example.org"), QStringLiteral("me@example.org"),
                     QStringLiteral("nowhere-to-go-0815"));
    ASSERT_TRUE(written) << "the keyring call did not end";
    EXPECT_FALSE(written->bOk);
    // A missing keyring must not look like an account without a stored password.
    EXPECT_FALSE(written->bNotFound);
    EXPECT_FALSE(written->strError.isEmpty());
    EXPECT_EQ(FilesHolding(QString::fromLocal8Bit(qgetenv("HOME")), "nowhere-to-go-0815"),
              QStringList());
    const std::optional<KeyringAnswer> read =
        ReadKeptPassword(QStringLiteral("smtp.example.org"), QStringLiteral("me@example.org"));
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->bOk);
}

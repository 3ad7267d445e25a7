// A data file locked with a password: saved and loaded through the store, against the real
// `age` program, and damaged in the places that matter.
#include "StoreExpect.h"
#include "TempDir.h"
#include "store/AgeFormat.h"
#include "store/ItemStore.h"
#include "store/StoreLock.h"
#include "tests/store/AgeProgram.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// Low, so that the tests are quick; the format is the same at any work factor.
constexpr int kWorkFactor = 10;
const std::string kPassword = "open sesame";

secret::CGuardedBytes Password(const std::string& text)
{
    return secret::GuardedCopy(text.data(), text.size());
}

// Enough items for several 64 KiB chunks.
ItemStore StoreOf(const QString& path, int nItems)
{
    ItemStore store(path);
    store.SetCategories(StockCategories());
    for (int i = 0; i < nItems; ++i)
    {
        ItemRecord item;
        item.m_strCategory = QStringLiteral("Log-In");
        item.m_strSummary = QStringLiteral("site %1").arg(i);
        item.m_fields.push_back({QStringLiteral("Password"), QStringLiteral("secret-%1").arg(i)});
        item.m_strDescription = QString(40, QChar(u'a' + i % 26));
        store.AddItem(item);
    }
    store.m_strSecurityAnswer = QStringLiteral("Rex");
    return store;
}

// A prompt that answers from a list, one answer a call, and gives up past its end; the log
// records bWrongBefore of each call.
using PromptLog = std::vector<bool>;
PasswordPrompt Answering(std::vector<std::string> answers,
                         std::shared_ptr<PromptLog> log = std::make_shared<PromptLog>())
{
    return [answers = std::move(answers),
            log](const QString&, bool bWrongBefore) -> std::optional<secret::CGuardedBytes>
    {
        log->push_back(bWrongBefore);
        if (log->size() > answers.size())
            return std::nullopt;
        return Password(answers[log->size() - 1]);
    };
}

class LockedStore : public ::testing::Test
{
protected:
    QString Path() const { return m_dir.filePath(QStringLiteral("Quillkeeper.dat")); }

    // A store of nItems saved locked at Path().
    ItemStore SaveLocked(int nItems)
    {
        ItemStore store = StoreOf(Path(), nItems);
        store.SetPassword(Password(kPassword), kWorkFactor);
        QString error;
        EXPECT_TRUE(store.Save(&error)) << error.toStdString();
        return store;
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(LockedStore, SavesLockedAndLoadsWithThePassword)
{
    const ItemStore saved = SaveLocked(3000);
    const QByteArray file = ReadAll(Path());
    ASSERT_TRUE(file.startsWith("age-encryption.org/v1\n-> scrypt "));
    EXPECT_FALSE(file.contains("secret-1"));

    const auto asked = std::make_shared<PromptLog>();
    ItemStore loaded(Path());
    loaded.SetPasswordPrompt(Answering({"wrong", kPassword}, asked));
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(*asked, (PromptLog{false, true}));
    EXPECT_TRUE(loaded.IsLocked());
    EXPECT_EQ(loaded.m_items, saved.m_items);
    ExpectSameAfterItems(loaded, saved);

    // The password held is tried first: a revert asks nothing, and a save locks again with a
    // new header.
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(asked->size(), 2u);
    ASSERT_TRUE(loaded.Save());
    const QByteArray again = ReadAll(Path());
    EXPECT_NE(again.left(again.indexOf("\n---")), file.left(file.indexOf("\n---")));
    ItemStore reloaded(Path());
    reloaded.SetPasswordPrompt(Answering({kPassword}));
    ASSERT_TRUE(reloaded.Load());
    EXPECT_EQ(reloaded.m_items, saved.m_items);
}

TEST_F(LockedStore, SetChangeAndRemoveThePassword)
{
    // An old plain file stays plain until a password is set.
    ItemStore store = StoreOf(Path(), 5);
    ASSERT_TRUE(store.Save());
    const QByteArray plain = ReadAll(Path());
    ASSERT_TRUE(store.Load());
    EXPECT_FALSE(store.IsLocked());
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadAll(Path()), plain);

    store.SetPassword(Password("first"), kWorkFactor);
    ASSERT_TRUE(store.Save());
    store.SetPassword(Password("second"), kWorkFactor);
    ASSERT_TRUE(store.Save());
    ItemStore second(Path());
    const auto asked = std::make_shared<PromptLog>();
    second.SetPasswordPrompt(Answering({"first", "second"}, asked));
    ASSERT_TRUE(second.Load());
    EXPECT_EQ(asked->size(), 2u);

    second.RemovePassword();
    ASSERT_TRUE(second.Save());
    EXPECT_EQ(ReadAll(Path()), plain);
    ItemStore third(Path());
    ASSERT_TRUE(third.Load());
    EXPECT_FALSE(third.IsLocked());
}

TEST_F(LockedStore, GivingUpOrNoOneToAskLeavesTheFileAlone)
{
    SaveLocked(10);
    const QByteArray file = ReadAll(Path());
    ItemStore store(Path());
    EXPECT_THROW(store.Load(), DataFileOpenError); // no prompt set: nobody to ask
    store.SetPasswordPrompt(Answering({"wrong"}));
    EXPECT_THROW(store.Load(), PasswordNotGiven);
    EXPECT_EQ(ReadAll(Path()), file);
}

// The real age program opens what the store locked to the plain file of the same store, byte
// for byte, and a plain data file it locked (binary or armored) loads as a locked store.
TEST_F(LockedStore, TheRealAgeProgramAgrees)
{
    if (!HaveAgeProgram())
        GTEST_SKIP() << "the age program is not installed (scripts/setup installs it)";
    const ItemStore saved = SaveLocked(2000);
    const QString opened = m_dir.filePath(QStringLiteral("opened.dat"));
    ASSERT_EQ(RunAge({"-d", "-o", opened.toStdString(), Path().toStdString()}, kPassword), 0);
    EXPECT_EQ(ReadAll(opened), saved.Serialize());

    for (bool bArmor : {false, true})
    {
        std::vector<std::string> args = {"-p", "-o", Path().toStdString()};
        if (bArmor)
            args.insert(args.begin(), "-a");
        args.push_back(opened.toStdString());
        QFile::remove(Path());
        ASSERT_EQ(RunAge(args, kPassword), 0);
        ItemStore store(Path());
        store.SetPasswordPrompt(Answering({kPassword}));
        ASSERT_TRUE(store.Load()) << bArmor;
        EXPECT_TRUE(store.IsLocked());
        EXPECT_EQ(store.m_items, saved.m_items);
        EXPECT_EQ(store.GetLock()->GetWorkFactor(), 18); // age's own, kept for the next save
    }
}

// Each damage gives its error, keeps what was read in full, and overwrites nothing.
TEST_F(LockedStore, DamageIsReportedAndNothingIsOverwritten)
{
    const ItemStore saved = SaveLocked(3000); // about 250 KB: four chunks
    const QByteArray good = ReadAll(Path());
    const qsizetype nPayload =
        good.indexOf("\n---") + 49; // after "--- ", the MAC and its line feed
    const qsizetype nChunk = 64 * 1024 + 16;
    auto flip = [&](qsizetype nAt)
    {
        QByteArray bytes = good;
        bytes[nAt] = static_cast<char>(bytes[nAt] ^ 0x01);
        return bytes;
    };
    const QByteArray header = good.left(nPayload);
    const struct
    {
        const char* what;
        QByteArray file;
        bool bOpenError; // refused before the password, as a file this program does not open
        bool bSomeItems; // the items of the chunks that checked out are kept
    } cases[] = {
        {"MAC", flip(good.indexOf("\n---") + 10), false, false},
        {"second chunk", flip(nPayload + 16 + nChunk + 100), false, true},
        {"cut after the third chunk", good.left(nPayload + 16 + 3 * nChunk), false, true},
        // At the very end of the payload, where the last item and the settings are.
        {"the last chunk", flip(good.size() - 1), false, true},
        {"a byte after the last chunk", good + "x", false, true},
        {"work factor 23", QByteArray(good).replace(" 10\n", " 23\n"), true, false},
        {"a second stanza", QByteArray(good).replace("\n---", "\n-> X25519 AAAA\nAAAA\n---"), true,
         false},
        {"a newer version", QByteArray(good).replace("org/v1\n", "org/v2\n"), true, false},
    };
    for (const auto& c : cases)
    {
        WriteAll(Path(), c.file);
        ItemStore store(Path());
        store.SetPasswordPrompt(Answering({kPassword}));
        if (c.bOpenError)
        {
            EXPECT_THROW(store.Load(), DataFileOpenError) << c.what;
        }
        else
        {
            EXPECT_THROW(store.Load(), StoreReadError) << c.what;
            store.TrimToReadInFull();
            if (c.bSomeItems)
            {
                EXPECT_GT(store.GetItemCount(), 0) << c.what;
                EXPECT_LT(store.GetItemCount(), saved.GetItemCount()) << c.what;
                for (int i = 0; i < store.GetItemCount(); ++i)
                    ASSERT_EQ(store.GetItem(i), saved.GetItem(i)) << c.what;
            }
            else
                EXPECT_EQ(store.GetItemCount(), 0) << c.what;
            // The category list comes after the items: never reached, so the stock one.
            EXPECT_EQ(store.GetCategoryCount(), 5) << c.what;
        }
        EXPECT_EQ(ReadAll(Path()), c.file) << c.what;
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << c.what;
    }
}

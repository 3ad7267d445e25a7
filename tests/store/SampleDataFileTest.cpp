// A data file made once and kept: loading it must give exactly what was saved, and saving
// what it holds must give its bytes again. Files in use were written the same way, so any
// change to how a text, a time or a count is written or scrambled shows here.

#include "StoreExpect.h"
#include "TempDir.h"
#include "store/ItemStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
// Checks a stored data file against the same content built in code, in both directions.
// SampleContent is the expected side for both tests, so it and the file on disk have to change
// together. The first test reads the file through Load, Deserialize and ScanItems and compares the
// results item by item. The second turns the loaded store and the built one back into bytes, then
// saves the loaded one to a temporary directory and compares that file too.
const QString kSamplePath = QStringLiteral(QK_TEST_DATA_DIR "/store/sample.dat");

QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The deleted and found marks are not set here; ExpectSampleItem checks them against zero on the
// loaded side.
ItemRecord Item(const char* category, const char* summary, qint32 bHasNextDue, Timestamp tNextDue,
                FieldList fields, Timestamp tCreated, const QString& description)
{
    ItemRecord item;
    item.m_strCategory = U(category);
    item.m_strSummary = U(summary);
    item.m_bHasNextDue = bHasNextDue;
    item.m_tNextDue = tNextDue;
    item.m_fields = std::move(fields);
    item.m_tCreated = tCreated;
    item.m_strDescription = description;
    return item;
}

// Over 255 units, so that it takes the longer length prefix.
QString LongDescription()
{
    // 7 + 29 * 10 + 6 = 303 units.
    return U("Terms: ") + QStringLiteral("0123456789").repeated(29) + U(" – end");
}

// What the sample file holds.
ItemStore SampleContent()
{
    ItemStore store(QString{});
    store.AddItem(Item("Username & Password", "Bank – online banking", 0, 0,
                       {{U("User Name"), U("jdoe")},
                        {U("Password"), U("p@ss wörd!")},
                        {U("Web Site"), U("https://bank.example/login")},
                        {U("Account No."), U("")},
                        {U("PIN"), U("0815")}},
                       1262304000, U("")));
    // The last field has neither label nor value and still counts: three fields must come back,
    // not two.
    store.AddItem(Item("Periodical Chores", "Water the plants", 1, 1700000000,
                       {{U("Every"), U("7 days")}, {U("Where"), U("")}, {U(""), U("")}}, 1600000000,
                       U("Kitchen\r\nBalcony\r\n")));
    // 4102444800 is above 2147483647, the largest signed 32-bit number, while the creation time
    // below is negative, so both ends of the time range are covered.
    store.AddItem(Item("Credit Card", "Visa •••• 4242", 1, 4102444800, // past 2038
                       {{U("Card Number"), U("4242 4242 4242 4242")},
                        {U("Expires"), U("12/29")},
                        {U("CVV"), U("123")},
                        {U("PIN"), U("")},
                        {U("Bank"), U("Sparkasse Köln")}},
                       -86400, LongDescription())); // before 1970
    // No fields at all, and emoji that take two UTF-16 units each, so a length in units differs
    // from one in characters.
    store.AddItem(
        Item("Reminder", "誕生日 🎂 お祝い", 1, 1735689600, {}, 1700000001, U("Ｐａｒｔｙ — 🎉")));
    store.AddItem(Item("Other", "", 0, 0, {}, 0, U("")));
    // The due flag is off but the time is -1, not 0: the stored time must survive even when the
    // flag says there is none.
    store.AddItem(Item("Bücher 書", "Éléments de géométrie", 0, -1,
                       {{U("Auteur"), U("Ça, c'est Euclide")},
                        {U("Année"), U("≈ −300")},
                        {U("Éditeur"), U("")},
                        {U("ISBN"), U("978-3-16-148410-0")},
                        {U("Où"), U("Regal 3, oben")},
                        {U("Zustand"), U("gut")},
                        {U("Notiz"), U("¿Qué? ¡Sí! ñ")}},
                       1234567890, U("Ελληνικά κείμενα")));
    QStringList categories = StockCategories();
    categories.append(U("Bücher 書"));
    store.SetCategories(categories);
    // The texts below all differ, so two of them swapped on reading would not compare equal.
    store.m_nTextMeMode = 1;
    store.m_strEmail = U("ich@example.de");
    store.m_strPhoneNumber = U("+49 151 2345678");
    store.m_strCarrierSuffix = U("@sms.example.net");
    store.m_strSecurityQuestion = U("Name of your first pet?");
    store.m_strSecurityAnswer = U("Mäxchen 🐈");
    store.m_bSecurityEnabled = 1;
    return store;
}

void ExpectSampleItem(const ItemRecord& got, const ItemRecord& want, int nIndex)
{
    SCOPED_TRACE(testing::Message() << "item " << nIndex);
    EXPECT_EQ(got.m_strCategory, want.m_strCategory);
    EXPECT_EQ(got.m_strSummary, want.m_strSummary);
    EXPECT_EQ(got.m_bHasNextDue, want.m_bHasNextDue);
    EXPECT_EQ(got.m_tNextDue, want.m_tNextDue);
    EXPECT_EQ(got.m_tCreated, want.m_tCreated);
    EXPECT_EQ(got.m_strDescription, want.m_strDescription);
    // Stops before the loop could index past the end of a shorter list. It leaves only this
    // helper, so the caller goes on to the next item.
    ASSERT_EQ(got.m_fields.size(), want.m_fields.size());
    for (qsizetype f = 0; f < want.m_fields.size(); ++f)
    {
        EXPECT_EQ(got.m_fields[f].m_strLabel, want.m_fields[f].m_strLabel) << "field " << f;
        EXPECT_EQ(got.m_fields[f].m_strValue, want.m_fields[f].m_strValue) << "field " << f;
    }
    EXPECT_EQ(got.m_bDeleted, 0);
    EXPECT_EQ(got.m_bFound, 0);
}

void ExpectSampleContent(const ItemStore& got)
{
    const ItemStore want = SampleContent();
    ASSERT_EQ(got.GetItemCount(), want.GetItemCount());
    for (int i = 0; i < want.GetItemCount(); ++i)
        ExpectSampleItem(got.GetItem(i), want.GetItem(i), i);
    ExpectSameAfterItems(got, want);
}
} // namespace

TEST(SampleDataFile, LoadsEveryTextAndNumberAsSaved)
{
    // Without a text this long the test could pass while the longer length prefix went untried.
    ASSERT_GT(LongDescription().size(), 255);
    const QByteArray bytes = ReadAll(kSamplePath);
    ASSERT_FALSE(bytes.isEmpty()) << "missing " << kSamplePath.toStdString();

    ItemStore loaded(kSamplePath);
    ASSERT_TRUE(loaded.Load());
    ExpectSampleContent(loaded);

    ItemStore fromMemory(QString{});
    fromMemory.Deserialize(bytes.constData(), bytes.size());
    ExpectSampleContent(fromMemory);

    // A scan reads each item into one record, reusing its texts.
    ItemStore scanned(kSamplePath);
    const ItemStore want = SampleContent();
    int nSeen = 0;
    ASSERT_TRUE(scanned.ScanItems(
        [&](int i, const ItemRecord& item)
        {
            // Items must arrive in file order without gaps: the first call expects 0 and leaves
            // nSeen at 1. A failed assertion returns from the lambda only, not from the test.
            ASSERT_EQ(i, nSeen++);
            ASSERT_LT(i, want.GetItemCount());
            ExpectSampleItem(item, want.GetItem(i), i);
        }));
    // Catches a scan that ends early, which the checks inside the lambda cannot see.
    EXPECT_EQ(nSeen, want.GetItemCount());
    EXPECT_EQ(scanned.m_strSecurityAnswer, want.m_strSecurityAnswer);
    EXPECT_EQ(scanned.m_categories, want.m_categories);
}

TEST(SampleDataFile, SavingWhatItHoldsGivesItsBytesAgain)
{
    const QByteArray bytes = ReadAll(kSamplePath);
    ASSERT_FALSE(bytes.isEmpty()) << "missing " << kSamplePath.toStdString();

    ItemStore loaded(kSamplePath);
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.Serialize(), bytes);
    // Built without reading the file, so this shows that the bytes follow from the content alone
    // and not from something loading carried along.
    EXPECT_EQ(SampleContent().Serialize(), bytes);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Redirected before Save, which would otherwise write over the sample itself.
    loaded.m_strFilePath = dir.filePath(QStringLiteral("Quillkeeper.dat"));
    QString strError;
    ASSERT_TRUE(loaded.Save(&strError)) << strError.toStdString();
    EXPECT_EQ(ReadAll(loaded.m_strFilePath), bytes);
}

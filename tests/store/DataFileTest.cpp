#include "StoreExpect.h"
#include "TempDir.h"
#include "store/FolderSync.h"
#include "store/ItemStore.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define QK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QK_ASAN 1
#endif
#if __has_feature(thread_sanitizer)
#define QK_TSAN 1
#endif
#endif

namespace
{
QByteArray Hex(const char* hex)
{
    return QByteArray::fromHex(QByteArray(hex));
}

QByteArray Le32(quint32 v)
{
    QByteArray b(4, 0);
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<char>(v >> (8 * i));
    return b;
}

// An item with something in every persisted member.
ItemRecord RichItem(int n)
{
    ItemRecord item;
    item.m_strCategory = n % 2 ? QStringLiteral("Credit Card") : QStringLiteral("No Such List");
    item.m_strSummary = QString::fromUtf8("Summary %1 – naïve \U0001F511").arg(n);
    item.m_bHasNextDue = n % 2;
    item.m_tNextDue = n == 1 ? -86400 : 1268000000 + n;
    for (int f = 0; f < (n == 0 ? 0 : n == 1 ? 5 : 7); ++f)
        item.m_fields.push_back(
            {QStringLiteral("Label %1").arg(f), QString(f * 40, QChar(u'a' + f))});
    item.m_tCreated = -1 - n;
    item.m_strDescription = QStringLiteral("line one\r\nline two %1").arg(n);
    return item;
}

ItemStore RichStore(const QString& path)
{
    ItemStore store(path);
    for (int i = 0; i < 3; ++i)
        store.AddItem(RichItem(i));
    store.SetCategories(StockCategories());
    store.m_nTextMeMode = 1;
    store.m_strEmail = QStringLiteral("me@example.org");
    store.m_strPhoneNumber = QStringLiteral("5551234");
    store.m_strCarrierSuffix = QStringLiteral("@sms.example.net");
    store.m_strSecurityQuestion = QStringLiteral("Pet?");
    store.m_strSecurityAnswer = QString::fromUtf8("Rex ünd Co");
    store.m_bSecurityEnabled = 1;
    return store;
}

// A different, recognisable content to load over.
ItemStore PreviousStore(const QString& path)
{
    ItemStore store(path);
    for (int i = 0; i < 4; ++i)
    {
        ItemRecord item;
        item.m_strSummary = QStringLiteral("previous %1").arg(i);
        item.m_bFound = 1;
        store.AddItem(item);
    }
    store.SetCategories({"Old A", "Old B"});
    store.m_strEmail = QStringLiteral("old@example.org");
    store.m_strSecurityQuestion = QStringLiteral("Old?");
    return store;
}

void ExpectSamePersisted(const ItemStore& a, const ItemStore& b)
{
    EXPECT_EQ(a.m_items, b.m_items);
    ExpectSameAfterItems(a, b);
}

// The error a load raises; fails the test when it loads. With no bytes, loads the file.
StoreReadError LoadError(ItemStore& store, const QByteArray* pBytes = nullptr)
{
    try
    {
        if (pBytes)
            store.Deserialize(pBytes->constData(), pBytes->size());
        else
            store.Load();
    }
    catch (const StoreReadError& e)
    {
        return e;
    }
    ADD_FAILURE() << "loaded without an error";
    return StoreReadError(StoreReadError::Kind::Io, QString());
}

QStringList FilesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Everything in a folder, FIFOs, sockets, devices, folders and links too, sorted by name.
std::vector<std::string> EntriesIn(const QString& dir)
{
    std::vector<std::string> names;
    for (const QString& name :
         QDir(dir).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot))
        names.push_back(name.toStdString());
    return names;
}

// A file of nSize bytes that holds head and then a hole: zeros to read, no disk taken. False
// (and no file) where the file system cannot leave a hole.
bool WriteSparse(const QString& path, const QByteArray& head, qint64 nSize)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    struct stat st = {};
    const bool ok = fd >= 0 && ::write(fd, head.constData(), head.size()) == head.size() &&
                    ::ftruncate(fd, nSize) == 0 && ::fstat(fd, &st) == 0 &&
                    st.st_blocks * 512 < (qint64{1} << 20);
    if (fd >= 0)
        ::close(fd);
    if (!ok)
        ::unlink(name.constData());
    return ok;
}

// Runs body in a child process and returns its exit code (99: it threw), or -signal when a
// signal ended it.
template <typename Body>
int InChild(Body body)
{
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        int code = 99;
        try
        {
            code = body();
        }
        catch (...)
        {
        }
        ::_exit(code);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return -1000;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

int ModeType(const QString& path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & S_IFMT : -1;
}
} // namespace

TEST(DataFile, GoldenBytes)
{
    const ItemStore empty(QString{});
    EXPECT_EQ(empty.Serialize(), Hex("00000000"
                                     "00000000"
                                     "00000000"
                                     "FFFEFF00"
                                     "FFFEFF00"
                                     "FFFEFF00"
                                     "FFFEFF00"
                                     "FFFEFF00"
                                     "00000000"));

    ItemStore one(QString{});
    ItemRecord other;
    other.m_strCategory = QStringLiteral("Other");
    one.AddItem(other);
    const QByteArray record = one.Serialize().mid(4, 54);
    EXPECT_EQ(record, Hex("FFFEFF05"
                          "4F007400680065007200"
                          "FFFEFF00"
                          "00000000"
                          "0A000080"
                          "0000000000000000"
                          "00000000"
                          "0A000080"
                          "0000000000000000"
                          "FFFEFF00"));
    EXPECT_EQ(one.Serialize().size(), 4 + 54 + 32);
}

TEST(DataFile, StringLengthForms)
{
    struct Case
    {
        int units;
        const char* prefix;
    } const cases[] = {
        {0, "FFFEFF00"},
        {5, "FFFEFF05"},
        {254, "FFFEFFFE"},
        {255, "FFFEFFFFFF00"},
        {300, "FFFEFFFF2C01"},
        {65533, "FFFEFFFFFDFF"},
        {65534, "FFFEFFFFFFFFFEFF0000"},
    };
    for (const Case& c : cases)
    {
        ItemStore store(QString{});
        store.SetCategories({QString(c.units, u'x')});
        if (c.units == 0)
            store.m_categories.push_back(QString()); // SetCategories drops empty names
        const QByteArray bytes = store.Serialize();
        const QByteArray prefix = Hex(c.prefix);
        EXPECT_EQ(bytes.mid(8, prefix.size()), prefix) << c.units;
        EXPECT_EQ(bytes.size(), 36 + prefix.size() + 2 * c.units) << c.units;

        ItemStore back(QString{});
        back.Deserialize(bytes.constData(), bytes.size());
        ASSERT_EQ(back.GetCategoryCount(), 1);
        EXPECT_EQ(back.GetCategory(0), store.m_categories[0]) << c.units;
    }
}

TEST(DataFile, RoundTripsEveryPersistedMember)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quillkeeper.dat"));
    ItemStore store = RichStore(path);
    store.GetItem(0).m_strSummary = QString(65534, u'\u00e9');
    store.GetItem(1).m_strDescription = QString(255, u'y');
    store.GetItem(2).m_strSummary = QString(254, u'z');
    store.GetItem(2).m_strCategory = QStringLiteral("In no list");
    ASSERT_TRUE(store.Save());

    ItemStore back = PreviousStore(path);
    ASSERT_TRUE(back.Load());
    ExpectSamePersisted(back, store);
    for (const ItemRecord& item : back.m_items)
        EXPECT_EQ(item.m_bFound, 0); // flags from before the load are gone

    // Scrambled members are not readable in the file; plain ones are.
    const QByteArray bytes = ReadAll(path);
    auto utf16 = [](const QString& s)
    { return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2); };
    EXPECT_FALSE(bytes.contains(utf16(QStringLiteral("line one"))));
    EXPECT_FALSE(bytes.contains(utf16(QStringLiteral("Rex"))));
    EXPECT_TRUE(bytes.contains(utf16(QStringLiteral("me@example.org"))));
}

TEST(DataFile, ReadsEightBitStringsAndOldTimesAndWritesTheCurrentForms)
{
    const QByteArray bytes = Le32(1) + Hex("03809FE9") +  // category, 8-bit: € Ÿ é
                             Hex("00") +                  // empty summary, 8-bit
                             Le32(1) + Le32(0xFFFFFFFF) + // has next due; a 32-bit time of -1
                             Le32(1) + Hex("0355524C") +
                             Hex("00") +               // one field "URL" with an empty value
                             Le32(1268000000) +        // created, 32-bit
                             Hex("FFFEFF00") +         // description, tagged
                             Le32(2) + Hex("026869") + // categories "hi" and, with a 16-bit
                             Hex("FF0400") + QByteArray("abcd") + // length after 0xFF, "abcd"
                             Le32(0) + Hex("00") + Hex("00") + Hex("00") + Hex("00") + Hex("00") +
                             Le32(0) + QByteArray("trailing bytes are ignored");

    ItemStore store(QString{});
    store.Deserialize(bytes.constData(), bytes.size());
    ASSERT_EQ(store.GetItemCount(), 1);
    const ItemRecord& item = store.GetItem(0);
    EXPECT_EQ(item.m_strCategory, QString::fromUtf8("€Ÿé"));
    EXPECT_EQ(item.m_tNextDue, -1);
    EXPECT_EQ(item.m_tCreated, 1268000000);
    ASSERT_EQ(item.m_fields.size(), 1u);
    EXPECT_EQ(item.m_fields[0].m_strLabel, QStringLiteral("URL"));
    EXPECT_EQ(store.m_categories, (std::vector<QString>{"hi", "abcd"}));

    // Written back in the tagged 16-bit form with 12-byte times.
    const QByteArray saved = store.Serialize();
    EXPECT_EQ(saved.mid(4, 10), Hex("FFFEFF03AC207801E900"));
    EXPECT_TRUE(saved.contains(Hex("0A000080FFFFFFFFFFFFFFFF")));
    ItemStore again(QString{});
    again.Deserialize(saved.constData(), saved.size());
    ExpectSamePersisted(again, store);
}

TEST(DataFile, MissingFileGivesTheStockContent)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("none.dat"));
    ItemStore store = RichStore(path); // Revert with no file: exactly the stock content
    EXPECT_FALSE(store.Load());
    EXPECT_EQ(store.GetItemCount(), 0);
    const QStringList stock = StockCategories();
    EXPECT_EQ(store.m_categories, (std::vector<QString>(stock.begin(), stock.end())));
    EXPECT_EQ(store.m_nTextMeMode, 0);
    EXPECT_TRUE(store.m_strEmail.isEmpty() && store.m_strPhoneNumber.isEmpty() &&
                store.m_strCarrierSuffix.isEmpty() && store.m_strSecurityAnswer.isEmpty());
    EXPECT_EQ(store.m_strSecurityQuestion, QStringLiteral("What is your favorite drink?"));
    EXPECT_EQ(store.m_bSecurityEnabled, 0);
    EXPECT_EQ(store.GetFilePath(), path);
    EXPECT_FALSE(QFileInfo::exists(path));

    ASSERT_TRUE(store.Save());
    ItemStore back(path);
    EXPECT_TRUE(back.Load());
    ExpectSamePersisted(back, store);

    // A link to nothing is no file either.
    const QString dangling = dir.filePath(QStringLiteral("dangling.dat"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("nowhere")), dangling));
    ItemStore linked = RichStore(dangling);
    EXPECT_FALSE(linked.Load());
    EXPECT_EQ(linked.GetItemCount(), 0);
}

// Every prefix of a rich file fails with a read error and leaves exactly what was read
// before the failing element, the rest as it was.
TEST(DataFile, TruncationSweep)
{
    const ItemStore full = RichStore(QString{});
    const QByteArray bytes = full.Serialize();
    const ItemStore previous = PreviousStore(QString{});

    // Where each element ends.
    std::vector<qint64> itemEnd;
    {
        ItemStore partial(QString{});
        for (const ItemRecord& item : full.m_items)
        {
            partial.AddItem(item);
            itemEnd.push_back(partial.Serialize().size() - 32);
        }
    }
    auto strBytes = [](const QString& s) { return qint64(4 + 2 * s.size()); };
    const qint64 countEnd = itemEnd.back() + 4;
    std::vector<qint64> nameEnd;
    qint64 at = countEnd;
    for (const QString& name : full.m_categories)
        nameEnd.push_back(at += strBytes(name));
    const qint64 modeEnd = at + 4;
    const qint64 emailEnd = modeEnd + strBytes(full.m_strEmail);
    const qint64 phoneEnd = emailEnd + strBytes(full.m_strPhoneNumber);
    const qint64 suffixEnd = phoneEnd + strBytes(full.m_strCarrierSuffix);
    const qint64 questionEnd = suffixEnd + strBytes(full.m_strSecurityQuestion);
    const qint64 answerEnd = questionEnd + strBytes(full.m_strSecurityAnswer);
    ASSERT_EQ(answerEnd + 4, bytes.size());

    for (qint64 cut = 0; cut < bytes.size(); ++cut)
    {
        SCOPED_TRACE(cut);
        ItemStore store = previous;
        const QByteArray cutBytes = bytes.left(cut);
        LoadError(store, &cutBytes);

        const bool countAccepted = cut >= 4 + 3 * 19;
        if (!countAccepted)
        {
            EXPECT_EQ(store.m_items, previous.m_items);
        }
        else
        {
            ASSERT_EQ(store.GetItemCount(), 3);
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(store.GetItem(k),
                          cut >= itemEnd[k] ? full.m_items[k] : previous.m_items[k]);
        }
        // A count whose names cannot fit in what is left is refused before anything changes.
        // Past it, the names read replace the first ones and the rest stay as they were: the
        // list grows as names are read, not to the count (here more than there were before).
        if (cut < countEnd + full.GetCategoryCount())
        {
            EXPECT_EQ(store.m_categories, previous.m_categories);
        }
        else
        {
            const size_t nRead = std::count_if(nameEnd.begin(), nameEnd.end(),
                                               [cut](qint64 end) { return end <= cut; });
            std::vector<QString> expected(full.m_categories.begin(),
                                          full.m_categories.begin() + nRead);
            for (size_t k = nRead; k < previous.m_categories.size(); ++k)
                expected.push_back(previous.m_categories[k]);
            EXPECT_EQ(store.m_categories, expected);
        }
        EXPECT_EQ(store.m_nTextMeMode,
                  cut >= modeEnd ? full.m_nTextMeMode : previous.m_nTextMeMode);
        EXPECT_EQ(store.m_strEmail, cut >= emailEnd ? full.m_strEmail : previous.m_strEmail);
        EXPECT_EQ(store.m_strCarrierSuffix,
                  cut >= suffixEnd ? full.m_strCarrierSuffix : previous.m_strCarrierSuffix);
        EXPECT_EQ(store.m_strSecurityAnswer,
                  cut >= answerEnd ? full.m_strSecurityAnswer : previous.m_strSecurityAnswer);
        EXPECT_EQ(store.m_bSecurityEnabled, previous.m_bSecurityEnabled);
    }

    ItemStore store = previous;
    store.Deserialize(bytes.constData(), bytes.size());
    ExpectSamePersisted(store, full);
}

// What the window keeps of a cut file, at start (over a new store) and on Revert (over the
// store as it was): only the items read in full, and the stock categories when no name was
// read. Whatever a cut leaves saves as a file that loads whole.
// A scan reads each item into one reused record: every record it hands out must equal the
// loaded item, whatever the one before held, and a damaged file fails it as it fails a load.
TEST(DataFile, AScanSeesWhatALoadReads)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("scan.dat");
    ItemStore written = RichStore(path);
    written.m_items = {RichItem(2), RichItem(0), RichItem(1), RichItem(2), RichItem(0)};
    written.m_items[3].m_strDescription.clear();
    const QByteArray eightBit = Le32(1) + Hex("0180") + Hex("02E961") + Le32(0) +
                                Le32(0) + // 8-bit texts
                                Le32(1) + Hex("03414243") + Hex("026263") + Le32(5) + Hex("00") +
                                Le32(1) + Hex("0178") + Le32(0) + Hex("0000000000") + Le32(0);
    // Short texts and fields lists that shrink and grow from one item to the next, small enough
    // to cut at every byte.
    ItemStore compact(path);
    for (int nFields : {3, 0, 2})
    {
        ItemRecord item;
        item.m_strCategory = QStringLiteral("Cards");
        item.m_strSummary = QString(nFields, u'\x5A3C');
        item.m_bHasNextDue = 1;
        for (int f = 0; f < nFields; ++f)
            item.m_fields.push_back({QStringLiteral("L"), QString(f + 1, u'v')});
        item.m_strDescription = QString(nFields, u'd');
        compact.AddItem(item);
    }
    compact.SetCategories({QStringLiteral("Cards")});

    for (const QByteArray& bytes : {written.Serialize(), eightBit, compact.Serialize()})
    {
        WriteAll(path, bytes);
        ItemStore loaded(path);
        ASSERT_TRUE(loaded.Load());
        ItemStore scanned(path);
        std::vector<ItemRecord> seen;
        ASSERT_TRUE(scanned.ScanItems(
            [&](int nIndex, const ItemRecord& item)
            {
                EXPECT_EQ(nIndex, static_cast<int>(seen.size()));
                seen.push_back(item);
            }));
        EXPECT_EQ(seen, loaded.m_items);
        EXPECT_TRUE(scanned.m_items.empty());
        scanned.m_items = seen;
        ExpectSamePersisted(scanned, loaded);
    }

    const QByteArray bytes = compact.Serialize();
    for (qsizetype cut = 0; cut < bytes.size(); ++cut)
    {
        WriteAll(path, bytes.left(cut));
        ItemStore a(path);
        ItemStore b(path);
        const StoreReadError loadError = LoadError(a);
        try
        {
            b.ScanItems([](int, const ItemRecord&) {});
            ADD_FAILURE() << "a scan of " << cut << " bytes read to the end";
        }
        catch (const StoreReadError& e)
        {
            EXPECT_EQ(e.GetKind(), loadError.GetKind()) << cut;
        }
    }
    ItemStore missing(dir.filePath("missing.dat"));
    EXPECT_FALSE(missing.ScanItems([](int, const ItemRecord&) { ADD_FAILURE(); }));
}

TEST(DataFile, TrimToReadInFullKeepsOnlyWholeItemsAndSomeCategories)
{
    ItemStore full = RichStore(QString{});
    full.SetCategories({"Cards", "Web log-ins", "Chores"}); // not the stock names
    const QByteArray bytes = full.Serialize();
    const QStringList stockList = StockCategories();
    const std::vector<QString> stock(stockList.begin(), stockList.end());

    std::vector<qint64> itemEnd;
    {
        ItemStore partial(QString{});
        for (const ItemRecord& item : full.m_items)
        {
            partial.AddItem(item);
            itemEnd.push_back(partial.Serialize().size() - 32);
        }
    }
    std::vector<qint64> nameEnd;
    qint64 at = itemEnd.back() + 4;
    for (const QString& name : full.m_categories)
        nameEnd.push_back(at += 4 + 2 * name.size());
    const qint64 modeEnd = nameEnd.back() + 4;
    const qint64 emailEnd = modeEnd + 4 + 2 * full.m_strEmail.size();

    // One cut of each kind named, for a readable failure; the sweep below covers every byte.
    struct Case
    {
        const char* where;
        qint64 cut;
        int nItems;
        std::vector<QString> categories;
    } const cases[] = {
        {"inside the item count", 2, 0, stock},
        {"inside the second item", itemEnd[0] + 9, 1, stock},
        {"inside the last item's description", itemEnd[2] - 1, 2, stock},
        {"inside the first category name", itemEnd[2] + 4 + 3, 3, stock},
        {"inside the second category name", nameEnd[0] + 5, 3, {"Cards"}},
        {"inside the Text Me e-mail address", emailEnd - 1, 3, full.m_categories},
        {"inside the security flag", bytes.size() - 1, 3, full.m_categories},
    };
    for (const Case& c : cases)
    {
        for (const bool bRevert : {false, true})
        {
            SCOPED_TRACE(std::string(c.where) + (bRevert ? ", revert" : ", start"));
            ItemStore store = bRevert ? PreviousStore(QString{}) : ItemStore(QString{});
            const QByteArray cutBytes = bytes.left(c.cut);
            LoadError(store, &cutBytes);
            store.TrimToReadInFull();
            EXPECT_EQ(store.m_items, std::vector<ItemRecord>(full.m_items.begin(),
                                                             full.m_items.begin() + c.nItems));
            EXPECT_EQ(store.m_categories, c.categories);
        }
    }

    for (qint64 cut = 0; cut < bytes.size(); ++cut)
    {
        SCOPED_TRACE(cut);
        ItemStore store = PreviousStore(QString{});
        const QByteArray cutBytes = bytes.left(cut);
        LoadError(store, &cutBytes);
        const ItemStore loaded = store;
        store.TrimToReadInFull();

        auto endedBy = [cut](qint64 end) { return end <= cut; };
        const auto nWhole = std::count_if(itemEnd.begin(), itemEnd.end(), endedBy);
        EXPECT_EQ(store.m_items,
                  std::vector<ItemRecord>(full.m_items.begin(), full.m_items.begin() + nWhole));
        const auto nNames = std::count_if(nameEnd.begin(), nameEnd.end(), endedBy);
        const std::vector<QString> namesRead(full.m_categories.begin(),
                                             full.m_categories.begin() + nNames);
        EXPECT_EQ(store.m_categories, nNames == 0 ? stock : namesRead);
        // The settings keep what the load left in them, but a cut after a non-empty answer
        // (inside the flag, the last four bytes) leaves the file protected.
        EXPECT_EQ(store.m_nTextMeMode, loaded.m_nTextMeMode);
        EXPECT_EQ(store.m_strEmail, loaded.m_strEmail);
        EXPECT_EQ(store.m_strSecurityQuestion, loaded.m_strSecurityQuestion);
        EXPECT_EQ(store.m_strSecurityAnswer, loaded.m_strSecurityAnswer);
        const bool bAnswerRead = cut >= bytes.size() - 4;
        ASSERT_FALSE(full.m_strSecurityAnswer.isEmpty());
        EXPECT_EQ(store.m_bSecurityEnabled, bAnswerRead ? 1 : loaded.m_bSecurityEnabled);

        const QByteArray saved = store.Serialize();
        ItemStore back(QString{});
        back.Deserialize(saved.constData(), saved.size());
        ExpectSamePersisted(back, store);
    }

    // After a whole load there is nothing to trim, also when the store held more before.
    ItemStore store = PreviousStore(QString{});
    store.Deserialize(bytes.constData(), bytes.size());
    store.TrimToReadInFull();
    ExpectSamePersisted(store, full);
}

TEST(DataFile, EndOfFileMessageAndLoadThroughTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("short.dat"));
    WriteAll(path, Hex("0100"));
    ItemStore store(path);
    const StoreReadError e = LoadError(store);
    EXPECT_EQ(e.GetKind(), StoreReadError::Kind::EndOfFile);
    EXPECT_EQ(e.GetMessage(),
              QStringLiteral("An attempt was made to access an unnamed file past its end."));
}

TEST(DataFile, CountsAndLengthsTheFileCannotHoldAreRejectedBeforeAllocating)
{
    const QByteArray tail = Le32(0) + Hex("00000000") + Hex("0000000000") + Le32(0);
    struct Case
    {
        const char* what;
        QByteArray bytes;
    } const cases[] = {
        {"item count", Le32(0xFFFFFFFF) + tail},
        {"category count", Le32(0) + Le32(0x7FFFFFFF) + tail},
        {"field count", Le32(1) +
                            Hex("00"
                                "00"
                                "00000000"
                                "00000000") +
                            Le32(0x40000000) + QByteArray(40, 0)},
        {"16-bit length", Le32(0) + Le32(1) + Hex("FFFEFFFFE803") + QByteArray(100, 'a')},
        {"8-bit length", Le32(0) + Le32(1) + Hex("FFFFFF") + Le32(0xFFFFFFFE) + tail},
        {"32-bit length 0x80000000", Le32(0) + Le32(1) + Hex("FFFEFFFFFFFF") + Le32(0x80000000)},
        {"64-bit length",
         Le32(0) + Le32(1) + Hex("FFFEFFFFFFFF") + Le32(0xFFFFFFFF) + Hex("0000008000000000")},
    };
    for (const Case& c : cases)
    {
        ItemStore store = PreviousStore(QString{});
        EXPECT_EQ(LoadError(store, &c.bytes).GetKind(), StoreReadError::Kind::BadFormat) << c.what;
    }
}

// The store grows as elements are read: a count that the file's size allows (a sparse file)
// but whose elements are not there (two, then a bad length) claims no memory for them, and no
// more room up front than the file has bytes.
TEST(DataFile, ADeclaredCountIsNotAllocatedBeforeItsElementsAreRead)
{
    constexpr qint64 kSize = 16 << 20;
    const QByteArray emptyItem(19, 0); // three empty 8-bit texts, the flag, two old times, F
    const QByteArray badLength = Hex("FFFFFF") + Le32(0xFFFFFFFE); // over 2^31 units
    struct Case
    {
        const char* what;
        QByteArray head;
        int nItems;
        int nCategories;
    } const cases[] = {
        {"items", Le32(kSize / 19 - 1) + emptyItem + emptyItem + badLength, 2, 0},
        {"category names", Le32(0) + Le32(kSize - 100) + Hex("0000") + badLength, 0, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Quillkeeper.dat"));
        if (!WriteSparse(path, c.head, kSize))
            GTEST_SKIP() << "no sparse files here";
        ItemStore store(path);
        EXPECT_EQ(LoadError(store).GetKind(), StoreReadError::Kind::BadFormat);
        EXPECT_EQ(store.GetItemCount(), c.nItems);
        EXPECT_EQ(store.GetCategoryCount(), c.nCategories);
        EXPECT_LE(store.m_items.capacity() * sizeof(ItemRecord), size_t{kSize});
        EXPECT_LE(store.m_categories.capacity() * sizeof(QString), size_t{kSize});
    }
}

// A file whose counts or lengths its size allows but memory cannot hold is a damaged file
// (a read error, as for a cut file), not the end of the program. Each load runs in a child
// held to a little more address space than it has, so no fixture can take gigabytes.
TEST(DataFile, AFileMemoryCannotHoldIsAReadError)
{
#ifdef QK_ASAN
    GTEST_SKIP() << "an address space limit leaves AddressSanitizer no room for its shadow";
#endif
#ifdef QK_TSAN
    GTEST_SKIP() << "ThreadSanitizer's allocator ends the process where memory runs out";
#endif
    constexpr qint64 kSize = qint64{4} << 30;
    const QByteArray emptyItem(19, 0);
    struct Case
    {
        const char* what;
        QByteArray head;
    } const cases[] = {
        {"empty items", Le32(kSize / 19 - 1)},
        {"empty category names", Le32(0) + Le32(0xFFFFFFF0)},
        {"empty fields", Le32(1) + emptyItem.left(10) + Le32(0x7FFFFFF0)},
        {"a text of 2^31 - 1 units", Le32(0) + Le32(1) + Hex("FFFFFF") + Le32(0x7FFFFFFF)},
    };
    const QString expected = QStringLiteral("There is not enough memory to read the data file.");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Quillkeeper.dat"));
        if (!WriteSparse(path, c.head, kSize))
            GTEST_SKIP() << "no sparse files here";
        const int result = InChild(
            [&path, &expected]
            {
                ::alarm(60);
                long pages = 0;
                if (FILE* f = std::fopen("/proc/self/statm", "r"))
                {
                    if (std::fscanf(f, "%ld", &pages) != 1)
                        pages = 0;
                    std::fclose(f);
                }
                const rlim_t bytes =
                    static_cast<rlim_t>(pages) * ::sysconf(_SC_PAGESIZE) + (256 << 20);
                const rlimit limit = {bytes, bytes};
                if (pages == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0)
                    return 90;
                ItemStore store(path);
                try
                {
                    store.Load();
                    return 91;
                }
                catch (const StoreReadError& e)
                {
                    if (e.GetKind() != StoreReadError::Kind::OutOfMemory)
                        return 92;
                    return e.GetMessage() == expected ? 0 : 93;
                }
            });
        EXPECT_EQ(result, 0) << "90: no limit, 91: loaded, 92: another error, 93: another "
                                "message, 99: another exception, negative: ended by that signal";
    }
}

// A FIFO, socket or device in the data file's place: loading neither waits for a writer nor
// reads it, and says it is no regular file, the store as it was; saving refuses as access
// denied and leaves it there, with no temporary file beside it.
TEST(DataFile, OnlyARegularFileIsLoadedOrReplaced)
{
    const auto makeFifo = [](const QString& path)
    { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; };
    // The socket stays bound for the test's life; a listener is not needed.
    std::vector<int> sockets;
    const auto makeSocket = [&sockets](const QString& path)
    {
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        if (static_cast<size_t>(name.size()) >= sizeof address.sun_path)
            return false;
        std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockets.push_back(fd);
        return fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    };
    // A node of the null device, so that a load that opened it could do no harm.
    const auto makeDevice = [](const QString& path)
    { return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0; };
    struct Case
    {
        const char* what;
        std::function<bool(const QString&)> make;
        int type;
        bool bThroughLink;
    } const cases[] = {
        {"a FIFO", makeFifo, S_IFIFO, false},
        {"a FIFO reached through a link", makeFifo, S_IFIFO, true},
        {"a socket", makeSocket, S_IFSOCK, false},
        {"a character device", makeDevice, S_IFCHR, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString real = dir.filePath(QStringLiteral("special"));
        const QString path = dir.filePath(QStringLiteral("Quillkeeper.dat"));
        if (!c.make(real))
        {
            ASSERT_EQ(c.type, S_IFCHR) << "cannot make one";
            continue; // making a device node needs a privilege this place may not grant
        }
        ASSERT_TRUE(c.bThroughLink ? QFile::link(real, path) : QFile::rename(real, path));
        const QString target = c.bThroughLink ? real : path;
        const std::vector<std::string> before = EntriesIn(dir.path());

        ItemStore store = RichStore(path);
        auto loading = std::async(std::launch::async,
                                  [&store]
                                  {
                                      try
                                      {
                                          store.Load();
                                          return QStringLiteral("loaded");
                                      }
                                      catch (const DataFileOpenError& e)
                                      {
                                          return e.GetReason();
                                      }
                                  });
        if (loading.wait_for(std::chrono::seconds(5)) != std::future_status::ready)
        {
            ADD_FAILURE() << "the load waits for a writer";
            const int writer = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_NONBLOCK);
            loading.wait();
            ::close(writer);
            continue;
        }
        EXPECT_EQ(loading.get(), QStringLiteral("is not a regular file"));
        ExpectSamePersisted(store, RichStore(path));

        store = RichStore(path);
        QString error;
        EXPECT_FALSE(store.Save(&error));
        EXPECT_EQ(error, QStringLiteral("Access to %1 was denied.").arg(path));
        EXPECT_EQ(ModeType(target), c.type);
        EXPECT_EQ(EntriesIn(dir.path()), before);
    }
    for (const int fd : sockets)
        ::close(fd);
}

// A save killed between writing its temporary file and the rename leaves the file beside the
// data file, a whole scrambled copy. The next start removes those of this data file (beside
// the file it links to, where saves write them) and nothing else.
TEST(DataFile, StaleTemporaryFilesOfTheDataFileAreRemoved)
{
    for (const bool bThroughLink : {false, true})
    {
        SCOPED_TRACE(bThroughLink ? "through a link" : "directly");
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("data"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString real = folder + QStringLiteral("/Quillkeeper.dat");
        const QString path = bThroughLink ? dir.filePath(QStringLiteral("Quillkeeper.dat")) : real;
        ASSERT_TRUE(RichStore(real).Save());
        if (bThroughLink)
        {
            ASSERT_TRUE(QFile::link(real, path));
        }
        const QByteArray saved = ReadAll(real);

        // Two saves killed part-way: a file size limit ends each at its first large write.
        ItemStore big = RichStore(path);
        big.GetItem(0).m_strDescription = QString(64 * 1024, u'd');
        for (int k = 0; k < 2; ++k)
        {
            EXPECT_EQ(InChild(
                          [&big]
                          {
                              const rlimit limit = {4096, 4096};
                              ::setrlimit(RLIMIT_FSIZE, &limit);
                              big.Save();
                              return 0;
                          }),
                      -SIGXFSZ);
        }
        std::vector<std::string> stale = EntriesIn(folder);
        std::erase_if(stale, [](const std::string& name) { return name == "Quillkeeper.dat"; });
        ASSERT_EQ(stale.size(), 2u);

        // Names a save never gives, and things that are no file of ours.
        const QStringList decoys = {QStringLiteral("Quillkeeper.dat.damaged"),
                                    QStringLiteral(".Quillkeeper.dat.saving-abcde"),
                                    QStringLiteral(".Quillkeeper.dat.saving-abcdefg"),
                                    QStringLiteral(".Quillkeeper.dat.saving-ab-def"),
                                    QStringLiteral(".Quillkeeper.dat.backup"),
                                    QStringLiteral(".Quillkeeper.dat.Ab12Cd"),
                                    QStringLiteral(".Quillkeeper.dat.unsaved.saving-Ab12Cd"),
                                    QStringLiteral(".Other.dat.saving-Ab12Cd"),
                                    QStringLiteral("Quillkeeper.dat.saving-Ab12Cd")};
        for (const QString& name : decoys)
            WriteAll(folder + u'/' + name, "keep");
        ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral(".Quillkeeper.dat.saving-Folder")));
        WriteAll(dir.filePath(QStringLiteral("elsewhere")), "keep");
        ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("elsewhere")),
                                folder + QStringLiteral("/.Quillkeeper.dat.saving-Link12")));
        const QString foreign = folder + QStringLiteral("/.Quillkeeper.dat.saving-Other1");
        WriteAll(foreign, "keep");
        if (::chown(QFile::encodeName(foreign).constData(), ::geteuid() + 1,
                    static_cast<gid_t>(-1)) != 0)
            QFile::remove(foreign); // giving a file away needs root, as in CI
        std::vector<std::string> expected = EntriesIn(folder);
        std::erase_if(expected, [&stale](const std::string& name)
                      { return std::find(stale.begin(), stale.end(), name) != stale.end(); });

        EXPECT_EQ(RemoveStaleTemporaryFiles(path), 2);
        EXPECT_EQ(EntriesIn(folder), expected);
        EXPECT_EQ(ReadAll(real), saved);
        EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("elsewhere"))), QByteArray("keep"));
        EXPECT_EQ(RemoveStaleTemporaryFiles(path), 0);
    }
    EXPECT_EQ(RemoveStaleTemporaryFiles(QStringLiteral("no such folder/Quillkeeper.dat")), 0);
}

// The rename lasts only once the folder is synced: a sync that fails fails the save, though
// the new file is in place; a file system that cannot sync a folder (EINVAL) is no failure.
TEST(DataFile, AFailingFolderSyncFailsTheSave)
{
    static int s_nError = 0;
    static ino_t s_synced = 0;
    struct Restore
    {
        FolderSync previous;
        ~Restore() { SetFolderSync(previous); }
    } restore{SetFolderSync(
        [](int fd)
        {
            struct stat st = {};
            s_synced = ::fstat(fd, &st) == 0 ? st.st_ino : 0;
            errno = s_nError;
            return -1;
        })};

    struct Case
    {
        int nError;
        const char* message; // empty: saved
    } const cases[] = {
        {EIO, "A hardware I/O error was reported while accessing %1."},
        {ENOSPC, "Disk full while accessing %1."},
        {EINVAL, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nError);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Quillkeeper.dat"));
        WriteAll(path, "old");
        const ItemStore store = RichStore(path);
        s_nError = c.nError;
        s_synced = 0;
        QString error;
        EXPECT_EQ(store.Save(&error), *c.message == '\0');
        EXPECT_EQ(error, *c.message ? QString::fromLatin1(c.message).arg(path) : QString());
        struct stat folder = {};
        ASSERT_EQ(::stat(QFile::encodeName(dir.path()).constData(), &folder), 0);
        EXPECT_EQ(s_synced, folder.st_ino); // the data file's folder
        EXPECT_EQ(ReadAll(path), store.Serialize());
        EXPECT_EQ(FilesIn(dir.path()), QStringList{QStringLiteral("Quillkeeper.dat")});
    }
}

TEST(DataFile, NewFilesAreOwnerOnlyAndExistingFilesKeepTheirPermissions)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quillkeeper.dat"));
    const ItemStore store = RichStore(path);
    ASSERT_TRUE(store.Save());
    struct stat st = {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    ASSERT_TRUE(store.Save());
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(FilesIn(dir.path()), QStringList{QStringLiteral("Quillkeeper.dat")});
}

// A file its owner made read-only is refused as one that cannot be written, by its mode
// alone: root, as in CI, could otherwise replace it through the rename.
TEST(DataFile, ReadOnlyDataFileIsNotReplaced)
{
    struct Case
    {
        const char* what;
        mode_t mode;
        bool bThroughLink;
    } const cases[] = {
        {"read-only for everyone", 0444, false},
        {"read-only for its owner only", 0400, false},
        {"writable by its group but not its owner", 0464, false},
        {"read-only, reached through a link", 0444, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString real = dir.filePath(QStringLiteral("Quillkeeper.dat"));
        const QString path = c.bThroughLink ? dir.filePath(QStringLiteral("link.dat")) : real;
        WriteAll(real, "old");
        ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), c.mode), 0);
        if (c.bThroughLink)
        {
            ASSERT_TRUE(QFile::link(real, path));
        }
        const QStringList before = FilesIn(dir.path());

        QString error;
        EXPECT_FALSE(RichStore(path).Save(&error));
        EXPECT_EQ(error, QStringLiteral("Access to %1 was denied.").arg(path));
        EXPECT_EQ(ReadAll(real), QByteArray("old"));
        struct stat st = {};
        ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_EQ(FilesIn(dir.path()), before); // no temporary file left behind
    }
}

TEST(DataFile, SavingThroughALinkReplacesTheFileItPointsTo)
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("elsewhere.dat"));
    const QString link = dir.filePath(QStringLiteral("Quillkeeper.dat"));
    WriteAll(real, "old");
    ASSERT_TRUE(QFile::link(real, link));
    const ItemStore store = RichStore(link);
    ASSERT_TRUE(store.Save());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadAll(real), store.Serialize());
    EXPECT_EQ(FilesIn(dir.path()).size(), 2);
}

TEST(DataFile, SaveBelowARegularFileFailsAndCreatesNothing)
{
    QTemporaryDir dir;
    const QString blocker = dir.filePath(QStringLiteral("plain"));
    WriteAll(blocker, "x");
    const QString path = blocker + QStringLiteral("/Quillkeeper.dat");
    const ItemStore store = RichStore(path);
    QString error;
    EXPECT_FALSE(store.Save(&error));
    EXPECT_EQ(error, QStringLiteral("All or part of the path %1 is invalid.").arg(path));
    EXPECT_EQ(FilesIn(dir.path()), QStringList{QStringLiteral("plain")});
    EXPECT_EQ(ReadAll(blocker), QByteArray("x"));
}

TEST(DataFile, SaveOnAFullDiskKeepsThePreviousFile)
{
    FullFilesystem fs;
    if (!fs.IsMounted())
        GTEST_SKIP() << "cannot mount a small tmpfs here";
    const QString path = fs.Path() + QStringLiteral("/Quillkeeper.dat");
    ItemStore store = RichStore(path);
    ASSERT_TRUE(store.Save());
    const QByteArray before = ReadAll(path);

    store.GetItem(0).m_strDescription = QString(64 * 1024, u'd');
    QString error;
    EXPECT_FALSE(store.Save(&error));
    EXPECT_EQ(error, QStringLiteral("Disk full while accessing %1.").arg(path));
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_EQ(FilesIn(fs.Path()), QStringList{QStringLiteral("Quillkeeper.dat")});
}

// Files larger than the reader's and writer's window, with strings larger than the window
// and elements straddling its edges, go through Save and Load intact; a cut copy fails.
TEST(DataFile, LargeFilesThroughTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quillkeeper.dat"));
    ItemStore store = RichStore(path);
    for (int i = 0; i < 4000; ++i)
        store.AddItem(RichItem(i));
    store.GetItem(5).m_strDescription = QString(700000, u'\u20AC'); // 1.4 MB on its own
    ASSERT_TRUE(store.Save());
    ASSERT_EQ(ReadAll(path), store.Serialize());

    ItemStore back(path);
    ASSERT_TRUE(back.Load());
    ExpectSamePersisted(back, store);

    const QByteArray bytes = ReadAll(path);
    WriteAll(path, bytes.left(bytes.size() - 3));
    ItemStore cut(path);
    EXPECT_EQ(LoadError(cut).GetKind(), StoreReadError::Kind::EndOfFile);
    EXPECT_EQ(cut.m_items, store.m_items);
}

// A large store is written by two threads, block by block: the bytes must be those of its items
// one after another, whatever the block boundaries, and read back whole.
TEST(DataFile, ALargeStoreIsWrittenItemByItemInOrder)
{
    ItemStore full = RichStore(QString{});
    const std::vector<ItemRecord> samples = full.m_items;
    full.m_items.clear();
    for (int i = 0; i < 40000; ++i)
    {
        ItemRecord item = samples[static_cast<size_t>(i) % samples.size()];
        item.m_strSummary += QString::number(i);
        full.AddItem(item);
    }
    // Each item's bytes alone: a store of that one item, less its count and its tail.
    ItemStore empty = full;
    empty.m_items.clear();
    const QByteArray tail = empty.Serialize().mid(4);
    QByteArray expected = Le32(static_cast<quint32>(full.GetItemCount()));
    for (const ItemRecord& item : full.m_items)
    {
        ItemStore one = empty;
        one.m_items = {item};
        const QByteArray bytes = one.Serialize();
        expected += bytes.mid(4, bytes.size() - 4 - tail.size());
    }
    expected += tail;
    EXPECT_TRUE(full.Serialize() == expected);

    QTemporaryDir dir;
    full.m_strFilePath = dir.filePath(QStringLiteral("Quillkeeper.dat"));
    ASSERT_TRUE(full.Save());
    EXPECT_TRUE(ReadAll(full.m_strFilePath) == expected);
    ItemStore back(full.m_strFilePath);
    ASSERT_TRUE(back.Load());
    EXPECT_TRUE(back.m_items == full.m_items);
}

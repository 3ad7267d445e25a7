// Files made to cost memory: counts of empty or repeated elements, and sparse files whose
// holes read as zeros, that is as runs of empty elements. Each ends in a store or in the
// damaged-file error of the right kind, for a load and for a scan alike, and what a damaged
// one leaves in the store is no more than its bytes read could pay for.
#include "TempDir.h"

#include "store/ItemStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <unistd.h>

namespace
{

// Little-endian bytes of the layout, built by hand.
struct Bytes
{
    QByteArray b;
    Bytes& U32(quint32 v)
    {
        for (int i = 0; i < 4; ++i)
            b.append(static_cast<char>(v >> (8 * i)));
        return *this;
    }
    Bytes& Name(const char* s)
    {
        b.append(static_cast<char>(qstrlen(s)));
        b.append(s);
        return *this;
    }
    Bytes& Zeros(qsizetype n)
    {
        b.append(n, '\0');
        return *this;
    }
};

constexpr qint64 kTail = 4 + 5 + 4; // Text Me mode, four texts and the answer, the flag: empty
constexpr qint64 kEmptyItem = 19;
constexpr quint32 kMillion = 1'000'000;

struct HostileCase
{
    const char* name;
    QByteArray head;                           // the file's first bytes
    qint64 nSize;                              // its size: the rest a hole of zeros
    std::optional<StoreReadError::Kind> error; // none: a store
    int nItems; // a store's items and names; for a damaged file, the most kept of each
    int nCategories;
};

// n names declared, the file cut after half of them.
QByteArray CutNames(quint32 n)
{
    Bytes bytes;
    bytes.U32(0).U32(n);
    for (quint32 k = 0; k < n / 2; ++k)
        bytes.Name("Other");
    return bytes.b;
}

std::vector<HostileCase> Cases()
{
    using Kind = StoreReadError::Kind;
    const QByteArray cut = CutNames(kMillion);
    return {
        {"a million empty names in 5 MB",
         Bytes().U32(0).U32(kMillion).b,
         5 << 20,
         {},
         0,
         int(kMillion)},
        {"a million empty items: no more than their bytes can pay for",
         Bytes().U32(kMillion).b,
         4 + kMillion * kEmptyItem + 4 + kTail,
         {},
         int(kMillion),
         0},
        {"a name count far beyond the bytes left", Bytes().U32(0).U32(0xFFFFFFF0u).b, 4096,
         Kind::BadFormat, 0, 5},
        {"a sparse 4 GiB file declaring 100 million names", Bytes().U32(0).U32(100 * kMillion).b,
         qint64(4) << 30, Kind::OutOfMemory, 0, 20 * int(kMillion)},
        {"the largest item count, empty items in a sparse file", Bytes().U32(0xFFFFFFFFu).b,
         4 + qint64(0xFFFFFFFFu) * kEmptyItem + 4 + kTail, Kind::OutOfMemory, 0, 5},
        {"an item declaring 100 million empty lines",
         Bytes().U32(1).Zeros(10).U32(100 * kMillion).b, qint64(1) << 30, Kind::OutOfMemory, 0, 5},
        {"names declared beyond the file's end", cut, cut.size(), Kind::EndOfFile, 0,
         int(kMillion / 2)},
    };
}

TEST(HostileFileTest, EndsInAStoreOrTheRightErrorKeepingLittleForALoadAndAScan)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Quillkeeper.dat"));
    for (const HostileCase& c : Cases())
    {
        SCOPED_TRACE(c.name);
        WriteAll(path, c.head);
        ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), c.nSize), 0);
        for (const bool bScan : {false, true})
        {
            SCOPED_TRACE(bScan ? "scan" : "load");
            ItemStore store(path);
            int nVisited = 0;
            try
            {
                if (bScan)
                    ASSERT_TRUE(store.ScanItems([&](int, const ItemRecord&) { ++nVisited; }));
                else
                    ASSERT_TRUE(store.Load());
                ASSERT_FALSE(c.error.has_value()) << "read as a store";
                EXPECT_EQ(bScan ? nVisited : store.GetItemCount(), c.nItems);
                EXPECT_EQ(store.GetCategoryCount(), c.nCategories);
            }
            catch (const StoreReadError& e)
            {
                ASSERT_TRUE(c.error.has_value()) << e.what();
                EXPECT_EQ(e.GetKind(), *c.error) << e.what();
                store.TrimToReadInFull();
                EXPECT_LE(store.GetItemCount(), c.nItems);
                EXPECT_LE(store.GetCategoryCount(), c.nCategories);
            }
        }
    }
}

// Empty names cost no memory of their own and a repeated name, wide or 8-bit, is one string;
// all are kept and written back.
TEST(HostileFileTest, EmptyAndRepeatedNamesShareOneStringAndAreWrittenBack)
{
    const quint32 n = 100'000;
    Bytes empty;
    empty.U32(0).U32(n).Zeros(n + kTail);
    Bytes repeated;
    repeated.U32(0).U32(n);
    for (quint32 k = 0; k < n; ++k)
        repeated.Name("Caf\xE9");
    repeated.Zeros(kTail);
    Bytes wide;
    wide.U32(0).U32(n);
    for (quint32 k = 0; k < n; ++k)
        wide.b.append("\xFF\xFE\xFF\x02O\0k\0", 8);
    wide.U32(0); // the tail as a save writes it: the Text Me mode, five empty texts, the flag
    for (int k = 0; k < 5; ++k)
        wide.b.append("\xFF\xFE\xFF\0", 4);
    wide.U32(0);

    for (const Bytes* file : {&empty, &repeated, &wide})
    {
        ItemStore store(QStringLiteral("unused.dat"));
        store.Deserialize(file->b.constData(), file->b.size());
        ASSERT_EQ(store.GetCategoryCount(), int(n));
        const QString& first = store.GetCategory(0);
        const QString& last = store.GetCategory(int(n) - 1);
        EXPECT_EQ(last, file == &empty      ? QString()
                        : file == &repeated ? QStringLiteral("Caf\u00E9")
                                            : QStringLiteral("Ok"));
        if (first.isEmpty())
        {
            EXPECT_EQ(QString(first).data_ptr().d_ptr(), nullptr) << "an empty name took memory";
        }
        else
        {
            EXPECT_EQ(first.constData(), last.constData()) << "not shared";
        }
        // Written in the 16-bit form, as every save writes names: a file in that form comes
        // back byte for byte, the others name for name.
        const QByteArray written = store.Serialize();
        if (file == &wide)
        {
            EXPECT_EQ(written, file->b);
        }
        ItemStore again(QStringLiteral("unused.dat"));
        again.Deserialize(written.constData(), written.size());
        EXPECT_EQ(again.m_categories, store.m_categories);
    }
}

// A text longer than the reader's window is read straight into its own memory: scrambled or
// not, by a load and by a scan, whole; cut short, its length is one the file cannot hold.
TEST(HostileFileTest, ALongTextIsReadWholeIntoItsOwnMemory)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Quillkeeper.dat"));
    QString description(3'000'001, Qt::Uninitialized);
    for (qsizetype i = 0; i < description.size(); ++i)
        description[i] = QChar(static_cast<char16_t>(0x20 + (i * 7919) % 0xD000));
    ItemStore store(path);
    store.SetStockContent();
    ItemRecord item;
    item.m_strCategory = QStringLiteral("Other");
    item.m_strDescription = description;
    store.AddItem(item);
    store.m_strEmail = description.left(700'000); // not scrambled
    ASSERT_TRUE(store.Save());

    ItemStore loaded(path);
    ASSERT_TRUE(loaded.Load());
    EXPECT_TRUE(loaded.GetItem(0).m_strDescription == description);
    EXPECT_TRUE(loaded.m_strEmail == store.m_strEmail);
    ItemStore scanned(path);
    QString seen;
    ASSERT_TRUE(scanned.ScanItems([&](int, const ItemRecord& i) { seen = i.m_strDescription; }));
    EXPECT_TRUE(seen == description);

    const QByteArray bytes = ReadAll(path);
    WriteAll(path, bytes.left(bytes.size() / 2));
    ItemStore cut(path);
    try
    {
        cut.Load();
        ADD_FAILURE() << "read to its end";
    }
    catch (const StoreReadError& e)
    {
        EXPECT_EQ(e.GetKind(), StoreReadError::Kind::BadFormat);
    }
}

} // namespace

// A load puts its texts side by side in blocks that the texts share (2 MiB large pages for a
// large file). A text must live on after its store, and mutating, growing, reading and copying
// it must behave as for any string: nothing freed early or twice (AddressSanitizer's build
// runs this too).
#include "TempDir.h"
#include "store/ItemStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// nItems items whose texts all differ; with bHuge, one description larger than a block.
ItemStore TextStore(const QString& path, int nItems, int nDescriptionUnits, bool bHuge)
{
    ItemStore store(path);
    store.SetCategories(StockCategories());
    for (int i = 0; i < nItems; ++i)
    {
        ItemRecord item;
        item.m_strCategory = StockCategories().at(i % 5);
        item.m_strSummary = QStringLiteral("summary %1").arg(i);
        for (int f = 0; f < 5; ++f)
            item.m_fields.push_back(
                {QStringLiteral("Label %1").arg(f), QStringLiteral("value %1.%2").arg(i).arg(f)});
        item.m_strDescription =
            QString(nDescriptionUnits, QChar(u'a' + i % 26)) + QString::number(i);
        store.AddItem(item);
    }
    if (bHuge)
        store.GetItem(nItems / 2).m_strDescription = QString(1500000, u'\u20AC'); // 3 MB
    return store;
}

bool InALargePageBlock(const QString& text)
{
    const auto header = reinterpret_cast<quintptr>(const_cast<QString&>(text).data_ptr().d_ptr());
    return header % (quintptr(2) << 20) == 0;
}
} // namespace

TEST(TextBlocks, LoadedTextsOutliveTheirStoreAndBehaveAsAnyString)
{
    struct Case
    {
        const char* what;
        int nItems;
        int nDescriptionUnits;
        bool bHuge;
        bool bLargePages;
    };
    const Case cases[] = {
        {"blocks of Qt's own allocation", 3000, 40, false, false},
        {"2 MiB large pages, a file over 8 MiB", 14000, 300, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Quillkeeper.dat"));
        const ItemStore source = TextStore(path, c.nItems, c.nDescriptionUnits, c.bHuge);
        ASSERT_TRUE(source.Save());
        ASSERT_EQ(ReadAll(path).size() >= (qint64(8) << 20), c.bLargePages);

        auto loaded = std::make_unique<ItemStore>(path);
        ASSERT_TRUE(loaded->Load());
        // Texts from the first, a middle and the last block, a name shared by many items, and
        // (in the large file) the text too large for a block.
        const std::vector<size_t> picks = {0, static_cast<size_t>(c.nItems / 3),
                                           static_cast<size_t>(c.nItems / 2),
                                           static_cast<size_t>(c.nItems - 1)};
        std::vector<QString> kept;
        std::vector<QString> expected;
        for (size_t i : picks)
        {
            const ItemRecord& item = loaded->m_items[i];
            const ItemRecord& original = source.m_items[i];
            kept.insert(kept.end(), {item.m_strSummary, item.m_strDescription,
                                     item.m_fields[4].m_strValue, item.m_strCategory});
            expected.insert(expected.end(),
                            {original.m_strSummary, original.m_strDescription,
                             original.m_fields[4].m_strValue, original.m_strCategory});
        }
        EXPECT_EQ(InALargePageBlock(kept[0]), c.bLargePages);
        loaded.reset();

        for (size_t k = 0; k < kept.size(); ++k)
        {
            ASSERT_EQ(kept[k], expected[k]) << k;
            EXPECT_EQ(kept[k].utf16()[kept[k].size()], 0) << k;
        }
        // Mutated, each text leaves its copies and its neighbours in the block as they were.
        for (size_t k = 0; k < kept.size(); ++k)
        {
            const QString copy = kept[k];
            kept[k][0] = u'#';
            kept[k].append(QString(5000, u'z'));
            EXPECT_EQ(copy, expected[k]) << k;
            EXPECT_EQ(kept[k], u'#' + expected[k].mid(1) + QString(5000, u'z')) << k;
            if (k + 1 < kept.size())
            {
                EXPECT_EQ(kept[k + 1], expected[k + 1]) << k;
            }
        }

        // A text that is the last one left in its block owns the block: it grows in place or
        // into new memory, and the block goes with it.
        auto again = std::make_unique<ItemStore>(path);
        ASSERT_TRUE(again->Load());
        const size_t iLast = picks.back();
        QString sole = again->m_items[iLast].m_strSummary;
        QString copy = sole;
        again.reset();
        copy.clear();
        sole.append(QString(3000000, u'y')); // beyond any block
        sole.insert(0, u'<');
        EXPECT_EQ(sole, u'<' + source.m_items[iLast].m_strSummary + QString(3000000, u'y'));
        EXPECT_EQ(sole.utf16()[sole.size()], 0);
    }
}

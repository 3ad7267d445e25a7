/*
 * Checks the sort-key comparison and the in-place sorting of item records. The comparison is
 * tested alone on pairs of strings, then through sorts by category and summary, and due dates are
 * sorted separately. Each sort starts from the order the one before it left, so the steps within a
 * test depend on their sequence.
 */
#include "store/ItemSort.h"

#include <gtest/gtest.h>

#include <QStringList>

TEST(ItemSort, KeysFoldOnlyAToZAndCompareUnitsUnsigned)
{
    struct Case
    {
        const char16_t* a;
        const char16_t* b;
        int expected;
    };
    const Case cases[] = {
        {u"Apple", u"apple", 0},
        {u"apple", u"Banana", -1},
        {u"_x", u"Ax", -1},         // "_" (0x5F) is below the folded "a" (0x61)
        {u"[", u"a", -1},           // and so is "[" (0x5B), though above "A"
        {u"\u00C4", u"\u00E4", -1}, // no folding beyond A-Z
        {u"z", u"\u00E4", -1},
        {u"\uFFFF", u"\u00E4", 1}, // unsigned: 0xFFFF is the largest unit
        {u"abc", u"ab", 1},        // a prefix comes first
        {u"", u"a", -1},
        {u"", u"", 0},
    };
    for (const Case& c : cases)
    {
        const QString a = QString::fromUtf16(c.a);
        const QString b = QString::fromUtf16(c.b);
        const int n = CompareSortKeys(a, b);
        // Only the sign of the result is compared, reduced to -1, 0 or 1, so the comparison may
        // return a number of any size.
        EXPECT_EQ((n > 0) - (n < 0), c.expected) << a.toStdString() << " vs " << b.toStdString();
        // Swapping the arguments must flip the sign, since a sort needs an ordering that agrees
        // with itself both ways round.
        const int m = CompareSortKeys(b, a);
        EXPECT_EQ((m > 0) - (m < 0), -c.expected);
    }
}

TEST(ItemSort, SortsWholeRecordsByEitherKeyBothWays)
{
    std::vector<ItemRecord> items(3);
    const char* categories[] = {"b", "C", "a"};
    const char* summaries[] = {"y", "x", "Z"};
    for (int i = 0; i < 3; ++i)
    {
        items[i].m_strCategory = categories[i];
        items[i].m_strSummary = summaries[i];
        // Fields and the deleted flag differ between records, so the whole-record comparisons
        // below fail if a sort moves the keys without the rest.
        items[i].m_fields = {{"Number", QString::number(i)}};
        items[i].m_bDeleted = i == 1;
    }
    const std::vector<ItemRecord> original = items;
    SortItems(items, SortKey::Category, true);
    // Folded, the keys run a, b, c, giving records 2, 0, 1; unfolded, "C" would come first.
    EXPECT_EQ(items, (std::vector<ItemRecord>{original[2], original[0], original[1]}));
    SortItems(items, SortKey::Summary, false);
    EXPECT_EQ(items, (std::vector<ItemRecord>{original[2], original[0], original[1]}));
    SortItems(items, SortKey::Summary, true);
    EXPECT_EQ(items, (std::vector<ItemRecord>{original[1], original[0], original[2]}));
}

TEST(ItemSort, ByNextDueDatesRunEitherWayAndItemsWithoutOneComeLast)
{
    // A due date of 0 and a negative one are dates like any other; a date left in an item
    // whose flag is clear is none.
    struct Due
    {
        bool bHas;
        Timestamp t;
    };
    const Due dues[] = {{false, 0}, {true, 300}, {true, -5}, {false, 100}, {true, 0}, {true, 300}};
    std::vector<ItemRecord> items(std::size(dues));
    for (size_t i = 0; i < items.size(); ++i)
    {
        items[i].m_strSummary = QString::number(i);
        // Item 3 keeps the date 100 with its flag clear: sorted by date alone, it would land
        // between 0 and 300.
        items[i].m_bHasNextDue = dues[i].bHas ? 1 : 0;
        items[i].m_tNextDue = dues[i].t;
    }
    const auto summaries = [&items]
    {
        QStringList s;
        for (const ItemRecord& item : items)
            s << item.m_strSummary;
        return s.join(u' ');
    };
    const auto lastTwoHaveNone = [&items]
    { return items[4].m_bHasNextDue == 0 && items[5].m_bHasNextDue == 0; };

    SortItems(items, SortKey::NextDue, true);
    EXPECT_EQ(summaries().left(3), QStringLiteral("2 4"));
    // Items 1 and 5 share the date 300 and may come in either order, so their dates are checked,
    // not their summaries.
    EXPECT_EQ(items[2].m_tNextDue, 300);
    EXPECT_EQ(items[3].m_tNextDue, 300);
    EXPECT_TRUE(lastTwoHaveNone()) << summaries().toStdString();

    SortItems(items, SortKey::NextDue, false);
    EXPECT_EQ(items[0].m_tNextDue, 300);
    EXPECT_EQ(items[1].m_tNextDue, 300);
    // Each summary is one digit and a space, so offset 4 skips the two tied items.
    EXPECT_EQ(summaries().mid(4, 3), QStringLiteral("4 2"));
    EXPECT_TRUE(lastTwoHaveNone()) << summaries().toStdString();
}

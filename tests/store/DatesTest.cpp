/*
 * Pins down how due dates are judged and printed, with local calendar times turned into timestamps
 * by one helper so that every expectation depends on the time zone. The due tests build a small
 * in-memory store and one-off items, derive a threshold from a chosen "now", and compare the
 * store's verdict with it. The formatting test needs no store and probes the range of timestamps
 * and the length of the result.
 */
#include "store/ItemStore.h"

#include <gtest/gtest.h>

// The test runs with TZ=Europe/Berlin: daylight saving starts 2010-03-28 and ends 2010-10-31.
namespace
{
Timestamp Local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return FromLocal({y, mo, d, h, mi, s});
}

ItemStore StoreWithCategories()
{
    ItemStore store(QString{});
    // "One" stands at indexes 1 and 3 on purpose, so that a lookup by name has a duplicate to
    // resolve.
    store.SetCategories({"Zero", "One", "Two", "One"});
    return store;
}

// The date is stored even when hasDue is 0, so a past date with the flag cleared shows that the
// flag decides, not the date.
ItemRecord Due(const QString& category, Timestamp due, int hasDue = 1)
{
    ItemRecord item;
    item.m_strCategory = category;
    item.m_bHasNextDue = hasDue;
    item.m_tNextDue = due;
    return item;
}
} // namespace

TEST(Dates, DueSoonBoundaries)
{
    const ItemStore store = StoreWithCategories();
    constexpr auto Soon = ItemStore::DueState::DueSoon;
    constexpr auto NotDue = ItemStore::DueState::NotDue;
    struct Case
    {
        Timestamp now, due;
        ItemStore::DueState state;
    } const cases[] = {
        {Local(2010, 3, 1, 9), Local(2010, 3, 5, 23, 59), Soon},
        {Local(2010, 3, 1, 9), Local(2010, 3, 6), Soon},
        {Local(2010, 3, 1, 9), Local(2010, 3, 6, 0, 0, 1), NotDue},
        {Local(2010, 3, 1, 9), Local(2009, 12, 31), Soon},
        // Across the spring change the threshold is local midnight, not now + 5 * 24 h.
        {Local(2010, 3, 25, 9), Local(2010, 3, 30), Soon},
        {Local(2010, 3, 25, 9), Local(2010, 3, 30, 0, 0, 1), NotDue},
        {Local(2010, 3, 25, 9), Local(2010, 3, 30) - 3600, Soon},
        // And across the autumn change.
        {Local(2010, 10, 28, 23, 30), Local(2010, 11, 2), Soon},
        {Local(2010, 10, 28, 23, 30), Local(2010, 11, 2, 0, 0, 1), NotDue},
    };
    // The threshold is the midnight that starts the fifth day after now, and it is inclusive: from
    // 1 March 09:00 it is 6 March 00:00:00, so a due time of exactly that is DueSoon and one
    // second later is NotDue. There is no lower bound, so overdue items are DueSoon too.
    for (const Case& c : cases)
    {
        EXPECT_EQ(store.GetDueState(Due(QStringLiteral("Two"), c.due), DueSoonThreshold(c.now)),
                  c.state)
            << FormatDate(c.due, QStringLiteral("%Y-%m-%d %H:%M:%S")).toStdString();
    }
}

TEST(Dates, DueStateAndCategoryRules)
{
    const ItemStore store = StoreWithCategories();
    const Timestamp tThreshold = DueSoonThreshold(Local(2010, 3, 1, 9));
    const Timestamp past = Local(2000, 1, 1);
    using State = ItemStore::DueState;

    EXPECT_EQ(store.GetDueState(Due("Two", past, 0), tThreshold),
              State::NotDue); // no next due date
    EXPECT_EQ(store.GetDueState(Due("One", Local(2030, 1, 1)), tThreshold), State::NotDue);
    EXPECT_EQ(store.GetDueState(Due("two", past), tThreshold),
              State::NotDue); // case differs: unknown
    EXPECT_EQ(store.GetDueState(Due("Missing", past), tThreshold),
              State::NotDue); // unknown is never due
    // Has a known category, a set flag and a past date, so deletion alone accounts for the results
    // below.
    ItemRecord deleted = Due("Two", past);
    deleted.m_bDeleted = 1;
    EXPECT_EQ(store.GetDueState(deleted, tThreshold), State::Deleted); // deleted wins over due

    // The reminder goes by the date alone: an unknown category does not silence it.
    EXPECT_TRUE(ItemStore::IsReminderDue(Due("Missing", past), tThreshold));
    EXPECT_TRUE(ItemStore::IsReminderDue(Due("Two", past), tThreshold));
    EXPECT_FALSE(ItemStore::IsReminderDue(Due("Missing", past, 0), tThreshold));
    EXPECT_FALSE(ItemStore::IsReminderDue(Due("Missing", Local(2030, 1, 1)), tThreshold));
    EXPECT_FALSE(ItemStore::IsReminderDue(deleted, tThreshold));

    EXPECT_EQ(store.FindCategory("Zero"), 0);
    EXPECT_EQ(store.FindCategory("One"), 1); // the first of two "One"
    EXPECT_EQ(store.FindCategory("two"), -1);
    EXPECT_EQ(store.FindCategory(""), -1);
}

TEST(Dates, FormatDate)
{
    const QString pattern = QStringLiteral("%Y-%b-%d");
    EXPECT_EQ(FormatDate(Local(2010, 3, 5, 12), pattern), QStringLiteral("2010-Mar-05"));
    EXPECT_EQ(FormatDate(Local(2010, 12, 31, 23, 59), QStringLiteral("%Y-%b-%d\r\n")),
              QStringLiteral("2010-Dec-31\r\n"));
    EXPECT_EQ(FormatDate(0, pattern), QStringLiteral("1970-Jan-01")); // 01:00 in Berlin
    // This is 08:59:59 in Berlin on that day, the last second accepted; one more gives an empty
    // string, as does a negative timestamp.
    EXPECT_EQ(FormatDate(32535244799, pattern), QStringLiteral("3001-Jan-01"));
    EXPECT_EQ(FormatDate(-1, pattern), QString());
    EXPECT_EQ(FormatDate(32535244800, pattern), QString());
    EXPECT_EQ(FormatDate(Local(3002, 6, 1), pattern), QString());
    // 127 units fit with the terminator; 128 do not.
    EXPECT_EQ(FormatDate(0, QString(123, u'x') + "%Y").size(), 127);
    // The year adds four units: 123 + 4 = 127 fits, while 124 + 4 = 128 yields an empty string
    // rather than a shortened one.
    EXPECT_EQ(FormatDate(0, QString(124, u'x') + "%Y"), QString());
}

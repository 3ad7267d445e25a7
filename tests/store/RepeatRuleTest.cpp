// The repeat rule of an item: reading it, stepping dates by it, and the next due date once the
// item is done. The tests run in Europe/Berlin (see the test's environment).
#include "store/RepeatRule.h"
#include "store/Dates.h"

#include <gtest/gtest.h>

namespace
{
using Unit = RepeatRule::Unit;

RepeatRule Rule(Unit unit, int nEvery = 1, bool bAfter = false, QDate until = {})
{
    RepeatRule rule;
    rule.unit = unit;
    rule.nEvery = nEvery;
    rule.bAfter = bAfter;
    rule.until = until;
    return rule;
}

Timestamp Local(int year, int month, int day, int hour = 9, int minute = 30)
{
    return FromLocal({year, month, day, hour, minute, 0});
}

QString LocalText(Timestamp t)
{
    return FormatDate(t, QStringLiteral("%Y-%m-%d %H:%M"));
}
} // namespace

TEST(RepeatRule, ReadsTheRulesAndNothingElse)
{
    struct Case
    {
        const char* text;
        std::optional<RepeatRule> rule;
    };
    const Case cases[] = {
        {"daily", Rule(Unit::Day)},
        {"Weekly", Rule(Unit::Week)},
        {"  monthly ", Rule(Unit::Month)},
        {"YEARLY", Rule(Unit::Year)},
        {"every 3 days", Rule(Unit::Day, 3)},
        {"every 1 week", Rule(Unit::Week, 1)},
        {"every   2 weeks", Rule(Unit::Week, 2)},
        {"every 18 months", Rule(Unit::Month, 18)},
        {"every 9999 years", Rule(Unit::Year, 9999)},
        {"after weekly", Rule(Unit::Week, 1, true)},
        {"after every 10 days", Rule(Unit::Day, 10, true)},
        {"monthly until 2027-06-30", Rule(Unit::Month, 1, false, QDate(2027, 6, 30))},
        {"after every 2 months until 2028-02-29", Rule(Unit::Month, 2, true, QDate(2028, 2, 29))},
        // Not understood: never a date changed by them.
        {"", std::nullopt},
        {"sometimes", std::nullopt},
        {"every day", std::nullopt},
        {"every 0 days", std::nullopt},
        {"every -1 days", std::nullopt},
        {"every 10000 days", std::nullopt},
        {"every 2 fortnights", std::nullopt},
        {"every 2.5 weeks", std::nullopt},
        {"daily weekly", std::nullopt},
        {"after", std::nullopt},
        {"until 2027-01-01", std::nullopt},
        {"daily until", std::nullopt},
        {"daily until 2027-02-30", std::nullopt},
        {"daily until 27-01-01", std::nullopt},
        {"daily until 2027-01-01 and more", std::nullopt},
        {"weekly after", std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const std::optional<RepeatRule> rule = ReadRepeatRule(QString::fromUtf8(c.text));
        EXPECT_EQ(rule.has_value(), c.rule.has_value());
        if (rule && c.rule)
        {
            EXPECT_EQ(*rule, *c.rule);
            // Written back, the text reads as the same rule.
            EXPECT_EQ(ReadRepeatRule(RepeatRuleText(*rule)), rule);
        }
    }
    EXPECT_EQ(RepeatRuleText(Rule(Unit::Week, 2, true, QDate(2027, 6, 30))),
              "after every 2 weeks until 2027-06-30");
    EXPECT_EQ(RepeatRuleText(Rule(Unit::Month)), "monthly");
}

// The line whose value is the rule: labelled "Repeat" in any case, spaces around it aside; the
// first such line with a value that is not blank.
TEST(RepeatRule, TheRuleIsTheFirstValueOfALineLabelledRepeat)
{
    const struct
    {
        const char* label;
        bool bRepeat;
    } labels[] = {
        {"Repeat", true},   {"repeat", true},   {" REPEAT\t", true}, {"Repeats", false},
        {"Re peat", false}, {"Repeat:", false}, {"", false},
    };
    for (const auto& c : labels)
        EXPECT_EQ(IsRepeatLabel(QString::fromUtf8(c.label)), c.bRepeat) << c.label;

    ItemRecord item;
    EXPECT_EQ(RepeatValueOf(item), nullptr);
    item.m_fields = {
        {"Other", "weekly"}, {" repeat ", "  "}, {"REPEAT", "every 2 days"}, {"Repeat", "daily"}};
    ASSERT_NE(RepeatValueOf(item), nullptr);
    EXPECT_EQ(*RepeatValueOf(item), "every 2 days");
}

TEST(RepeatRule, MonthStepsKeepTheAnchorDayClampedToTheMonthsEnd)
{
    struct Case
    {
        QDate anchor;
        RepeatRule rule;
        qint64 nSteps;
        QDate expected;
    };
    const Case cases[] = {
        {QDate(2027, 1, 31), Rule(Unit::Month), 1, QDate(2027, 2, 28)},
        {QDate(2027, 1, 31), Rule(Unit::Month), 2, QDate(2027, 3, 31)},
        {QDate(2027, 1, 31), Rule(Unit::Month), 3, QDate(2027, 4, 30)},
        {QDate(2028, 1, 31), Rule(Unit::Month), 1, QDate(2028, 2, 29)}, // a leap year
        {QDate(2027, 11, 30), Rule(Unit::Month, 3), 1, QDate(2028, 2, 29)},
        {QDate(2027, 12, 15), Rule(Unit::Month), 1, QDate(2028, 1, 15)},
        {QDate(2028, 2, 29), Rule(Unit::Year), 1, QDate(2029, 2, 28)},
        {QDate(2028, 2, 29), Rule(Unit::Year), 4, QDate(2032, 2, 29)},
        {QDate(2027, 3, 1), Rule(Unit::Day, 3), 10, QDate(2027, 3, 31)},
        {QDate(2027, 12, 27), Rule(Unit::Week, 2), 1, QDate(2028, 1, 10)},
        {QDate(2027, 5, 31), Rule(Unit::Month), 0, QDate(2027, 5, 31)},
        {QDate(9999, 12, 1), Rule(Unit::Month), 1, QDate()}, // off the calendar
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.anchor.toString(Qt::ISODate).toStdString() + " + " +
                     RepeatRuleText(c.rule).toStdString() + " x " + std::to_string(c.nSteps));
        EXPECT_EQ(StepDate(c.anchor, c.rule, c.nSteps), c.expected);
    }
}

// Done moves the due date to the first date of the rule after today, counted from the due
// date, at the same local time (across daylight-saving changes); an "after" rule counts from
// today; past "until" the date is cleared.
TEST(RepeatRule, DoneMovesTheDueDatePastToday)
{
    struct Case
    {
        const char* rule;
        Timestamp tDue;
        Timestamp tNow;
        const char* next; // local, or "" when cleared
        int nPassedOver;
    };
    const Case cases[] = {
        // Due today, done today: one step on.
        {"daily", Local(2027, 5, 10), Local(2027, 5, 10, 20), "2027-05-11 09:30", 0},
        // Done early: the next after the due date.
        {"weekly", Local(2027, 5, 20), Local(2027, 5, 10), "2027-05-27 09:30", 0},
        // Three days late, daily: the days missed are passed over.
        {"daily", Local(2027, 5, 7), Local(2027, 5, 10), "2027-05-11 09:30", 3},
        {"every 2 weeks", Local(2027, 4, 1), Local(2027, 5, 10), "2027-05-13 09:30", 2},
        {"monthly", Local(2027, 1, 31), Local(2027, 3, 5), "2027-03-31 09:30", 1},
        {"monthly", Local(2017, 1, 31), Local(2027, 3, 5), "2027-03-31 09:30", 121},
        {"yearly", Local(2024, 2, 29), Local(2027, 3, 1), "2028-02-29 09:30", 3},
        // Across the change to summer time (28 March 2027) and back (31 October 2027).
        {"daily", Local(2027, 3, 27), Local(2027, 3, 27, 12), "2027-03-28 09:30", 0},
        {"daily", Local(2027, 3, 28, 2, 30), Local(2027, 3, 27, 12), "2027-03-29 03:30", 0},
        {"weekly", Local(2027, 10, 25), Local(2027, 10, 26), "2027-11-01 09:30", 0},
        // "after": from the day it was done.
        {"after every 10 days", Local(2027, 5, 1), Local(2027, 5, 10, 23), "2027-05-20 09:30", 0},
        {"after monthly", Local(2027, 5, 1), Local(2027, 1, 31), "2027-02-28 09:30", 0},
        // "until": the last date may be the until date; past it the due date goes.
        {"weekly until 2027-05-17", Local(2027, 5, 10), Local(2027, 5, 10), "2027-05-17 09:30", 0},
        {"weekly until 2027-05-16", Local(2027, 5, 10), Local(2027, 5, 10), "", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.rule) + ", due " + LocalText(c.tDue).toStdString() + ", done " +
                     LocalText(c.tNow).toStdString());
        const std::optional<RepeatRule> rule = ReadRepeatRule(QString::fromUtf8(c.rule));
        ASSERT_TRUE(rule);
        const NextDue next = NextDueAfterDone(*rule, c.tDue, c.tNow);
        EXPECT_EQ(next.bHasNext, *c.next != '\0');
        if (next.bHasNext)
        {
            EXPECT_EQ(LocalText(next.tNext), c.next);
        }
        EXPECT_EQ(next.nPassedOver, c.nPassedOver);
    }
}

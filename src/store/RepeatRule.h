#pragma once

// The rule of an item that repeats, kept as the value of its field labelled "Repeat":
//   "daily", "weekly", "monthly", "yearly", or "every N days|weeks|months|years" (also
//   "every 1 day", ...), optionally after "after " (counted from the day the item was done
//   rather than from its due date) and before " until YYYY-MM-DD" (no date after that one).
// Letters in either case; spaces around and between the words do not matter.

#include "ItemRecord.h"
#include "Timestamp.h"

#include <QDate>
#include <QString>

#include <optional>

struct RepeatRule
{
    enum class Unit
    {
        Day,
        Week,
        Month,
        Year,
    };
    Unit unit = Unit::Day;
    int nEvery = 1;      // steps of unit, 1..kMaxEvery
    bool bAfter = false; // from the day it was done
    QDate until;         // invalid: no end

    static constexpr int kMaxEvery = 9999;
    bool operator==(const RepeatRule&) const = default;
};

// The rule a text gives, or nothing when the text is no rule (a value not understood never
// changes a date).
std::optional<RepeatRule> ReadRepeatRule(const QString& strText);

// The rule as the editor offers it ("every 2 weeks until 2027-06-30").
QString RepeatRuleText(const RepeatRule& rule);

// The date nSteps steps of the rule after anchor. A month or year step keeps the anchor's
// day, clamped to the end of a shorter month: from 31 January, monthly gives 28 (or 29)
// February, 31 March, 30 April. Invalid when it would leave the calendar QDate holds.
QDate StepDate(const QDate& anchor, const RepeatRule& rule, qint64 nSteps);

// What Done does to a due date.
struct NextDue
{
    enum class Outcome
    {
        NoRule,        // no "Repeat" value: the due date is cleared
        NotUnderstood, // a value that is no rule: the due date stays as it is
        Moved,         // the rule's next date
        Ended,         // past the rule's end: the due date is cleared
    };
    Outcome outcome = Outcome::Ended;
    bool bHasNext = false; // whether the item has a due date after Done
    Timestamp tNext = 0;   // that date, at the same local time of day
    int nPassedOver = 0;   // dates of the rule between the due date and the next one, missed
};

// The next due date once the item due at tDue is done on the local day of tNow: the first date
// of the rule after that day (counted in steps from the due date), or, for an "after" rule,
// that day plus one step. Past the rule's "until" date, none.
NextDue NextDueAfterDone(const RepeatRule& rule, Timestamp tDue, Timestamp tNow);

// Whether a line with this label holds the item's repeat rule: "Repeat" in any case, spaces
// around it aside.
bool IsRepeatLabel(const QString& strLabel);

// The value of an item's line labelled "Repeat" (IsRepeatLabel), or null when it has none or
// that value is blank.
const QString* RepeatValueOf(const ItemRecord& item);

// Where Done puts an item's due date: the rule's next date (counted from today when the item
// has no due date), or none past the rule's end or without a rule; a rule not understood
// leaves the date as it is.
NextDue DueAfterDone(const ItemRecord& item, Timestamp tNow);

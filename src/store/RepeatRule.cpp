/*
 * Reads a repeat rule from text, writes it back as text, and works out the due date that follows
 * once an item is done. DueAfterDone leads the way: it finds the item's rule text, parses it, and
 * hands the rule with a starting time to NextDueAfterDone, which turns times into local dates and
 * asks StepDate for candidates. Parsing is all or nothing, so a text understood only in part
 * yields no rule. Nothing here alters the item; the result comes back as a NextDue.
 */
#include "RepeatRule.h"

#include "Dates.h"

#include <QRegularExpression>

#include <algorithm>
#include <climits>

namespace
{
struct UnitName
{
    const char* single;
    const char* plural;
    RepeatRule::Unit unit;
};
// In the order of RepeatRule::Unit, since RepeatRuleText uses the enum value as an index;
// reordering one without the other would print the wrong word.
constexpr UnitName kUnits[] = {
    {"day", "days", RepeatRule::Unit::Day},
    {"week", "weeks", RepeatRule::Unit::Week},
    {"month", "months", RepeatRule::Unit::Month},
    {"year", "years", RepeatRule::Unit::Year},
};

std::optional<RepeatRule::Unit> UnitOf(const QString& strWord)
{
    for (const UnitName& name : kUnits)
        if (strWord == QLatin1String(name.single) || strWord == QLatin1String(name.plural))
            return name.unit;
    return std::nullopt;
}

// Whole months of a step, for month and year rules.
int MonthsOf(const RepeatRule& rule)
{
    return rule.unit == RepeatRule::Unit::Year ? 12 * rule.nEvery : rule.nEvery;
}
} // namespace

std::optional<RepeatRule> ReadRepeatRule(const QString& strText)
{
    const QStringList words =
        strText.simplified().toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    RepeatRule rule;
    qsizetype i = 0;
    // Past the last word this gives an empty string, which matches no keyword or pattern, so a
    // text that breaks off ("every 2", "daily until") is refused without separate length checks.
    auto next = [&]() -> QString { return i < words.size() ? words[i++] : QString(); };

    QString word = next();
    if (word == QLatin1String("after"))
    {
        rule.bAfter = true;
        word = next();
    }
    if (word == QLatin1String("daily"))
        rule.unit = RepeatRule::Unit::Day;
    else if (word == QLatin1String("weekly"))
        rule.unit = RepeatRule::Unit::Week;
    else if (word == QLatin1String("monthly"))
        rule.unit = RepeatRule::Unit::Month;
    else if (word == QLatin1String("yearly"))
        rule.unit = RepeatRule::Unit::Year;
    else if (word == QLatin1String("every"))
    {
        const QString strCount = next();
        // At most four digits, which keeps the count within kMaxEvery and toInt from overflowing;
        // zero passes the pattern and is refused below.
        static const QRegularExpression kCount(QStringLiteral("^[0-9]{1,4}$"));
        if (!kCount.match(strCount).hasMatch())
            return std::nullopt;
        rule.nEvery = strCount.toInt();
        if (rule.nEvery < 1)
            return std::nullopt;
        const std::optional<RepeatRule::Unit> unit = UnitOf(next());
        if (!unit)
            return std::nullopt;
        rule.unit = *unit;
    }
    else
    {
        return std::nullopt;
    }

    if (i < words.size())
    {
        if (next() != QLatin1String("until"))
            return std::nullopt;
        static const QRegularExpression kDate(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
        const QString strDate = next();
        if (!kDate.match(strDate).hasMatch())
            return std::nullopt;
        // The pattern checks only the shape: 2027-02-30 passes it and is refused here as no real
        // date.
        rule.until = QDate::fromString(strDate, Qt::ISODate);
        if (!rule.until.isValid())
            return std::nullopt;
    }
    // Words left over, as in "daily until 2027-06-30 please", make the whole text no rule.
    if (i < words.size())
        return std::nullopt;
    return rule;
}

QString RepeatRuleText(const RepeatRule& rule)
{
    QString text = rule.bAfter ? QStringLiteral("after ") : QString();
    const UnitName& name = kUnits[static_cast<int>(rule.unit)];
    // A count of one always takes the adverb, so "every 1 day" comes back as "daily"; both read as
    // the same rule.
    if (rule.nEvery == 1)
    {
        static const char* const kAdverbs[] = {"daily", "weekly", "monthly", "yearly"};
        text += QLatin1String(kAdverbs[static_cast<int>(rule.unit)]);
    }
    else
    {
        text += QStringLiteral("every %1 ").arg(rule.nEvery) + QLatin1String(name.plural);
    }
    if (rule.until.isValid())
        text += QStringLiteral(" until ") + rule.until.toString(Qt::ISODate);
    return text;
}

QDate StepDate(const QDate& anchor, const RepeatRule& rule, qint64 nSteps)
{
    if (!anchor.isValid())
        return {};
    switch (rule.unit)
    {
    case RepeatRule::Unit::Day:
    case RepeatRule::Unit::Week:
    {
        const qint64 nDays = nSteps * rule.nEvery * (rule.unit == RepeatRule::Unit::Week ? 7 : 1);
        return anchor.addDays(nDays);
    }
    case RepeatRule::Unit::Month:
    case RepeatRule::Unit::Year:
    {
        // From the anchor each time, never from the step before: 31 Jan, 28 Feb, 31 Mar.
        const qint64 nMonths = anchor.month() - 1 + nSteps * MonthsOf(rule);
        // Months are counted from January of the anchor's year, and the division rounds down for
        // negative counts too. 31 January 2025 plus 13 months gives 13, so year 2026 and month 2,
        // clamped to the 28th; a count of -1 gives December of the year before.
        const qint64 nYear = anchor.year() + (nMonths >= 0 ? nMonths / 12 : (nMonths - 11) / 12);
        const int nMonth = static_cast<int>(nMonths - (nYear - anchor.year()) * 12) + 1;
        if (nYear < 1 || nYear > 9999)
            return {};
        const QDate first(static_cast<int>(nYear), nMonth, 1);
        return QDate(first.year(), first.month(), std::min(anchor.day(), first.daysInMonth()));
    }
    }
    return {};
}

NextDue NextDueAfterDone(const RepeatRule& rule, Timestamp tDue, Timestamp tNow)
{
    // Starts as Ended with no date, which is what the early returns below hand back.
    NextDue next;
    LocalDateTime due = {}, now = {};
    if (!ToLocal(tDue, due) || !ToLocal(tNow, now))
        return next;
    const QDate dueDate(due.year, due.month, due.day);
    const QDate today(now.year, now.month, now.day);
    QDate nextDate;
    if (rule.bAfter)
    {
        nextDate = StepDate(today, rule, 1);
    }
    else
    {
        // The first step past today: estimated from the days between, then walked.
        qint64 nSteps = 1;
        const qint64 nDaysAhead = dueDate.daysTo(today);
        if (nDaysAhead > 0)
        {
            // Days in one step, with a month taken as 28, its shortest length. The estimate can
            // therefore overshoot for months and years, which the walk back corrects.
            const qint64 nStepDays = rule.unit == RepeatRule::Unit::Day    ? rule.nEvery
                                     : rule.unit == RepeatRule::Unit::Week ? 7LL * rule.nEvery
                                                                           : 28LL * MonthsOf(rule);
            // Monthly from 31 January 2015, done on 31 January 2025: 3653 days / 28 - 1 gives 129,
            // walked back to 121 because step 120 falls on today, which is not past it. Step 121,
            // 28 February 2025, is the next date, and 120 are passed over.
            nSteps = std::max<qint64>(1, nDaysAhead / nStepDays - 1);
            while (nSteps > 1 && StepDate(dueDate, rule, nSteps - 1) > today)
                --nSteps;
        }
        // An item done on or before its due date starts at step 1 and takes it at once, as that
        // lies past today. An invalid date, beyond the years StepDate allows, also ends the walk.
        while (true)
        {
            nextDate = StepDate(dueDate, rule, nSteps);
            if (!nextDate.isValid() || nextDate > today)
                break;
            ++nSteps;
        }
        next.nPassedOver = static_cast<int>(std::min<qint64>(nSteps - 1, INT_MAX));
    }
    // The until date itself still counts; only a later one ends the rule.
    if (!nextDate.isValid() || (rule.until.isValid() && nextDate > rule.until))
        return next; // Ended, no date
    next.outcome = NextDue::Outcome::Moved;
    next.bHasNext = true;
    next.tNext = FromLocal(
        {nextDate.year(), nextDate.month(), nextDate.day(), due.hour, due.minute, due.second});
    return next;
}

bool IsRepeatLabel(const QString& strLabel)
{
    return strLabel.trimmed().compare(QLatin1String("Repeat"), Qt::CaseInsensitive) == 0;
}

const QString* RepeatValueOf(const ItemRecord& item)
{
    // A blank "Repeat" line does not hide a later one: the first with a value wins. The pointer
    // leads into the item's own fields, so it holds only while they stay unchanged.
    for (const LabeledField& field : item.m_fields)
    {
        if (IsRepeatLabel(field.m_strLabel) && !field.m_strValue.trimmed().isEmpty())
            return &field.m_strValue;
    }
    return nullptr;
}

NextDue DueAfterDone(const ItemRecord& item, Timestamp tNow)
{
    const QString* pRule = RepeatValueOf(item);
    if (!pRule)
        return {NextDue::Outcome::NoRule, false, 0, 0};
    const std::optional<RepeatRule> rule = ReadRepeatRule(*pRule);
    if (!rule)
        return {NextDue::Outcome::NotUnderstood, item.m_bHasNextDue != 0, item.m_tNextDue, 0};
    // Without a due date the rule counts from today.
    return NextDueAfterDone(*rule, item.m_bHasNextDue != 0 ? item.m_tNextDue : tNow, tNow);
}

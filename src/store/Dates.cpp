/*
 * Converts between timestamps in seconds and local calendar fields, and renders a timestamp
 * through a percent pattern with fixed English month names. Formatting and the due-soon limit both
 * go through ToLocal; the limit then returns through FromLocal. No state is kept here, but results
 * depend on the process's time zone.
 */
#include "Dates.h"

#include <ctime>

namespace
{
constexpr Timestamp kFirstFormattable = 0;
constexpr Timestamp kLastFormattable = 32535244799; // 3001-01-01 07:59:59 UTC
constexpr int kFormatBufferUnits = 128;             // the result and its terminator

// English whatever the user's locale: dates in pages and messages must read the same
// everywhere.
const char* const kMonthAbbrev[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

void AppendNumber(QString& out, int value, int width)
{
    // Pads without cutting: 7 at width 2 gives "07", while a number wider than the width stays
    // whole.
    out += QString::number(value).rightJustified(width, u'0');
}
} // namespace

bool ToLocal(Timestamp t, LocalDateTime& out)
{
    const time_t tt = static_cast<time_t>(t);
    // Where time_t is narrower than Timestamp, a value that does not survive the round trip is
    // refused; out is left untouched on failure.
    if (static_cast<Timestamp>(tt) != t)
        return false;
    struct tm tmLocal = {};
    if (!localtime_r(&tt, &tmLocal))
        return false;
    out = {tmLocal.tm_year + 1900, tmLocal.tm_mon + 1, tmLocal.tm_mday,
           tmLocal.tm_hour,        tmLocal.tm_min,     tmLocal.tm_sec};
    return true;
}

Timestamp FromLocal(const LocalDateTime& local)
{
    struct tm tmLocal = {};
    tmLocal.tm_year = local.year - 1900;
    tmLocal.tm_mon = local.month - 1;
    tmLocal.tm_mday = local.day;
    tmLocal.tm_hour = local.hour;
    tmLocal.tm_min = local.minute;
    tmLocal.tm_sec = local.second;
    tmLocal.tm_isdst = -1; // let the date decide daylight saving
    // mktime brings out-of-range fields into range and returns -1 when it fails, which is also the
    // second before the epoch.
    return static_cast<Timestamp>(mktime(&tmLocal));
}

QString FormatDate(Timestamp t, const QString& strPattern)
{
    if (t < kFirstFormattable || t > kLastFormattable)
        return QString();
    LocalDateTime local;
    if (!ToLocal(t, local))
        return QString();

    QString out;
    for (qsizetype i = 0; i < strPattern.size(); ++i)
    {
        const QChar c = strPattern[i];
        // A lone percent sign at the end of the pattern is copied as it stands.
        if (c != u'%' || i + 1 >= strPattern.size())
        {
            out += c;
            continue;
        }
        const QChar conv = strPattern[++i];
        switch (conv.unicode())
        {
        case u'Y':
            AppendNumber(out, local.year, 4);
            break;
        case u'm':
            AppendNumber(out, local.month, 2);
            break;
        case u'd':
            AppendNumber(out, local.day, 2);
            break;
        case u'H':
            AppendNumber(out, local.hour, 2);
            break;
        case u'M':
            AppendNumber(out, local.minute, 2);
            break;
        case u'S':
            AppendNumber(out, local.second, 2);
            break;
        case u'b':
            out += QLatin1StringView(kMonthAbbrev[local.month - 1]);
            break;
        case u'%':
            out += u'%';
            break;
        default:
            // An unknown conversion stays in the text, so "%q" comes out as "%q".
            out += c;
            out += conv;
            break;
        }
        if (out.size() >= kFormatBufferUnits)
            return QString();
    }
    // Plain characters skip the check inside the loop, so the length is tested again here; 127
    // units pass, 128 give an empty string.
    if (out.size() >= kFormatBufferUnits)
        return QString();
    return out;
}

Timestamp DueSoonThreshold(Timestamp now)
{
    LocalDateTime ahead;
    if (!ToLocal(now + static_cast<Timestamp>(DueSoonDays) * 86400, ahead))
        return now + static_cast<Timestamp>(DueSoonDays) * 86400;
    // Cuts back to local midnight: a sum falling on 10 March at 15:30 gives 10 March at 00:00.
    ahead.hour = ahead.minute = ahead.second = 0;
    return FromLocal(ahead);
}

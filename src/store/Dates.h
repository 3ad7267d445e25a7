#pragma once

#include "Timestamp.h"

#include <QString>

class ItemStore;
struct ItemRecord;

// An item is due soon up to 00:00 local time on the fifth day ahead.
inline constexpr int DueSoonDays = 5;

// Local date text of a time with a strftime-style pattern (%Y, %b in English, %d, ...).
// Empty outside 1970-01-01 00:00:00 UTC .. 3001-01-01 07:59:59 UTC, or when the result
// would not fit in 128 units with its terminator.
QString FormatDate(Timestamp t, const QString& strPattern);

// 00:00:00 local time on the day DueSoonDays after `now`.
Timestamp DueSoonThreshold(Timestamp now);

// The local broken-down time of t; false when it cannot be converted.
struct LocalDateTime
{
    int year, month, day, hour, minute, second; // month 1..12
};
bool ToLocal(Timestamp t, LocalDateTime& out);
// The Timestamp of a local date and time (daylight saving decided by the date).
Timestamp FromLocal(const LocalDateTime& local);

#pragma once

#include <QtGlobal>

#include <functional>

// Seconds since 1970-01-01 00:00:00 UTC, signed. Shown and compared by day in local time.
using Timestamp = qint64;

// The clock every date rule reads. Tests install a fixed clock; an empty function restores
// the system clock.
Timestamp CurrentTime();
void SetClock(std::function<Timestamp()> clock);

// Installs a clock for the life of the object, then restores the previous one.
class CScopedClock
{
public:
    explicit CScopedClock(Timestamp fixed);
    explicit CScopedClock(std::function<Timestamp()> clock);
    ~CScopedClock();
    CScopedClock(const CScopedClock&) = delete;
    CScopedClock& operator=(const CScopedClock&) = delete;

private:
    std::function<Timestamp()> m_previous;
};

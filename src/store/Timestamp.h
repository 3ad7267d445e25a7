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
class ScopedClock
{
public:
    explicit ScopedClock(Timestamp fixed);
    explicit ScopedClock(std::function<Timestamp()> clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    std::function<Timestamp()> m_previous;
};

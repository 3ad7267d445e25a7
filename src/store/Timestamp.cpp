#include "Timestamp.h"

#include <ctime>
#include <utility>

namespace
{
std::function<Timestamp()>& InstalledClock()
{
    static std::function<Timestamp()> clock;
    return clock;
}
} // namespace

Timestamp CurrentTime()
{
    const auto& clock = InstalledClock();
    return clock ? clock() : static_cast<Timestamp>(std::time(nullptr));
}

void SetClock(std::function<Timestamp()> clock)
{
    InstalledClock() = std::move(clock);
}

ScopedClock::ScopedClock(Timestamp fixed) : ScopedClock([fixed] { return fixed; }) {}

ScopedClock::ScopedClock(std::function<Timestamp()> clock) : m_previous(InstalledClock())
{
    SetClock(std::move(clock));
}

ScopedClock::~ScopedClock()
{
    SetClock(std::move(m_previous));
}

/*
 * Reads the time through one replaceable process-wide function, or from the system while that is
 * empty.
 */
#include "Timestamp.h"

#include <ctime>
#include <utility>

namespace
{
std::function<Timestamp()>& InstalledClock()
{
    // Built on first use, so static initializers elsewhere can already call this.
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

CScopedClock::CScopedClock(Timestamp fixed) : CScopedClock([fixed] { return fixed; }) {}

CScopedClock::CScopedClock(std::function<Timestamp()> clock) : m_previous(InstalledClock())
{
    SetClock(std::move(clock));
}

// Nested scopes must end in reverse order, or an ended scope's clock comes back.
CScopedClock::~CScopedClock()
{
    SetClock(std::move(m_previous));
}

#pragma once

// Failures a test makes a save meet: no allocator or disk fails on demand, and a save has to
// come out of each whole (its temporary file gone, the previous data file as it was).

#include <atomic>
#include <cstddef>

namespace datafile
{
struct WriteFault
{
    enum class Kind
    {
        None,
        BadAllocOnCallingThread, // std::bad_alloc as the thread that called Save comes to item nAt
        BadAllocOnSecondThread,  // the same on the thread that renders every other block of items
        WriteError,              // the save's write number nAt (from 0) fails with nErrno
    };
    Kind kind = Kind::None;
    size_t nAt = 0; // an index into the store's items, or a count of writes
    int nErrno = 0;
};

// Makes every save that follows meet fault (Kind::None: none), counting writes afresh. Only
// while no save runs.
void SetWriteFaultForTesting(const WriteFault& fault);

namespace detail
{
extern std::atomic<bool> g_bWriteFaultArmed;
} // namespace detail

// Whether a fault is armed: the one question the writer asks of each block when none is.
inline bool WriteFaultArmed()
{
    return detail::g_bWriteFaultArmed.load(std::memory_order_relaxed);
}

// Where the armed fault stops the items [nBegin, nEnd) that this thread (the second one, or
// the calling one) renders: the item it throws at, or nEnd.
size_t FaultItemIn(bool bSecondThread, size_t nBegin, size_t nEnd);

// For the save's next write: the errno the armed fault fails it with, or 0.
int NextWriteFault();
} // namespace datafile

#include "WriteFault.h"

namespace datafile
{
namespace detail
{
std::atomic<bool> g_bWriteFaultArmed{false};
} // namespace detail

namespace
{
// Set only while no save runs; a save's threads read it after the flag, the second thread
// being started after that.
WriteFault g_fault;
std::atomic<size_t> g_nWrites{0};
} // namespace

void SetWriteFaultForTesting(const WriteFault& fault)
{
    g_fault = fault;
    g_nWrites = 0;
    detail::g_bWriteFaultArmed.store(fault.kind != WriteFault::Kind::None);
}

size_t FaultItemIn(bool bSecondThread, size_t nBegin, size_t nEnd)
{
    const WriteFault::Kind kind = bSecondThread ? WriteFault::Kind::BadAllocOnSecondThread
                                                : WriteFault::Kind::BadAllocOnCallingThread;
    if (g_fault.kind == kind && g_fault.nAt >= nBegin && g_fault.nAt < nEnd)
        return g_fault.nAt;
    return nEnd;
}

int NextWriteFault()
{
    if (g_fault.kind != WriteFault::Kind::WriteError)
        return 0;
    return g_nWrites++ == g_fault.nAt ? g_fault.nErrno : 0;
}
} // namespace datafile

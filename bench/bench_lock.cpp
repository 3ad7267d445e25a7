// The key derivation of a locked data file at the work factor of a new password, and how often
// a save has to wait for its key when the window saves once a second. Prints its figures.
//
//   bench_lock derive [runs]           scrypt's time (median) and its peak memory
//   bench_lock waits [saves] [seconds] saves that found no key ready, a save every [seconds]
#include "store/AgeFormat.h"
#include "store/StoreLock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
const std::string kPassword = "correct horse battery staple";

secret::CGuardedBytes Password()
{
    return secret::GuardedCopy(kPassword.data(), kPassword.size());
}

long PeakKiB()
{
    rusage usage = {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double Seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

int Derive(int nRuns)
{
    const secret::CGuardedBytes password = Password();
    const long nBefore = PeakKiB();
    std::vector<double> times;
    for (int i = 0; i < nRuns; ++i)
    {
        const auto a = Clock::now();
        const age::ReadyKey key = age::MakeReadyKey(password, age::kNewWorkFactor);
        times.push_back(Seconds(a, Clock::now()));
    }
    std::sort(times.begin(), times.end());
    std::printf("work factor %d (N = 2^%d, r = 8, p = 1): median %.3f s of %d (%.3f-%.3f s), "
                "peak memory +%.1f MiB (%.1f MiB before)\n",
                age::kNewWorkFactor, age::kNewWorkFactor, times[times.size() / 2], nRuns,
                times.front(), times.back(), static_cast<double>(PeakKiB() - nBefore) / 1024.0,
                static_cast<double>(nBefore) / 1024.0);
    return 0;
}

int Waits(int nSaves, double interval)
{
    CStoreLock lock(Password(), age::kNewWorkFactor);
    int nWaited = 0;
    double longest = 0;
    for (int i = 0; i < nSaves; ++i)
    {
        std::this_thread::sleep_for(std::chrono::duration<double>(interval));
        bool bWaited = false;
        const auto a = Clock::now();
        const age::ReadyKey key = lock.TakeReadyKey(&bWaited);
        const double waited = Seconds(a, Clock::now());
        nWaited += bWaited ? 1 : 0;
        longest = std::max(longest, waited);
    }
    std::printf("%d of %d saves, one every %.2f s, waited for their key (longest wait %.3f s)\n",
                nWaited, nSaves, interval, longest);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "derive")
        return Derive(argc > 2 ? std::atoi(argv[2]) : 5);
    if (mode == "waits")
        return Waits(argc > 2 ? std::atoi(argv[2]) : 20, argc > 3 ? std::atof(argv[3]) : 1.0);
    std::fprintf(stderr, "usage: bench_lock derive [runs] | waits [saves] [seconds]\n");
    return 2;
}

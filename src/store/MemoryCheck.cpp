/*
 * Compares a request with what /proc/meminfo reports at that moment, read afresh on each call, and
 * turns one that is too large into the std::bad_alloc a refused allocation would give.
 */
#include "MemoryCheck.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <unistd.h>

namespace datafile
{
quint64 AvailableMemory()
{
    const int fd = ::open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return UINT64_MAX;
    char text[8192];
    size_t used = 0;
    ssize_t got = 0;
    while (used < sizeof text - 1 && (got = ::read(fd, text + used, sizeof text - 1 - used)) > 0)
        used += static_cast<size_t>(got);
    ::close(fd);
    text[used] = '\0';
    auto kibibytes = [&text](const char* name) -> quint64
    {
        const char* at = std::strstr(text, name);
        return at ? std::strtoull(at + std::strlen(name), nullptr, 10) : UINT64_MAX;
    };
    const quint64 available = kibibytes("MemAvailable:");
    const quint64 swap = kibibytes("SwapFree:");
    if (available == UINT64_MAX)
        return UINT64_MAX;
    // Missing swap counts as none. The figures are in KiB: 1000 available and 24 of swap give 1024
    // * 1024 = 1048576 bytes.
    return (available + (swap == UINT64_MAX ? 0 : swap)) * 1024;
}

void CheckAvailableMemory(quint64 nBytes)
{
    if (nBytes > AvailableMemory())
        throw std::bad_alloc();
}
} // namespace datafile

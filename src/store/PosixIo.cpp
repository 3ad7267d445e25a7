/*
 * Wraps write and read so that EINTR leads to another try. WriteAll also goes on after a short
 * write, while ReadSome hands a short read back to its caller.
 */
#include "PosixIo.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

bool WriteAll(int fd, const char* p, qint64 n)
{
    while (n > 0)
    {
        // At most 1 MiB a call, the size of the data file writer's window.
        const ssize_t w = ::write(fd, p, static_cast<size_t>(std::min<qint64>(n, 1 << 20)));
        if (w < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        // Going on here would leave n as it was and could loop forever.
        if (w == 0)
        {
            errno = ENOSPC;
            return false;
        }
        p += w;
        n -= w;
    }
    return true;
}

qint64 ReadSome(int fd, char* p, qint64 n)
{
    for (;;)
    {
        const ssize_t got = ::read(fd, p, static_cast<size_t>(n));
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

// Takes the single-instance lock like the program does and reports on standard output:
// "held" (then keeps it until killed or until standard input closes), "busy" or "unavailable".
#include "app/SingleInstance.h"

#include <cstdio>
#include <unistd.h>

int main()
{
    CSingleInstanceLock lock;
    const CSingleInstanceLock::Result result = lock.Acquire();
    const char* text = result == CSingleInstanceLock::Result::Acquired         ? "held\n"
                       : result == CSingleInstanceLock::Result::AlreadyRunning ? "busy\n"
                                                                               : "unavailable\n";
    std::fputs(text, stdout);
    std::fflush(stdout);
    if (result == CSingleInstanceLock::Result::Acquired)
    {
        char c;
        while (::read(STDIN_FILENO, &c, 1) > 0)
        {
        }
    }
    return 0;
}

// Prints the application name and the data file name the program would use, one a line.
// With "--delete-self" it first removes its own program file, as an upgrade replacing the
// program while it runs would.
#include "app/AppInfo.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--delete-self") == 0)
        ::unlink(argv[0]);
    std::printf("%s\n%s\n", ApplicationName().toLocal8Bit().constData(),
                DataFileName().toLocal8Bit().constData());
    return 0;
}

#pragma once

#include <cstring>

// Whether the test program was only asked for its list of tests (CTest's discovery): a test
// main then lists them before it sets up anything.
inline bool IsListingTests(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0)
            return true;
    return false;
}

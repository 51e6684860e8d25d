// How many file descriptors the test process holds open, for the tests
// that prove a path leaves none behind.
#pragma once

#include <dirent.h>

inline int OpenDescriptorCount()
{
    DIR* dir = opendir("/proc/self/fd");
    int count = 0;
    while (readdir(dir) != nullptr) {
        ++count;
    }
    closedir(dir);
    return count;
}

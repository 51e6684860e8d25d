// The process's resident memory, for the tests and benchmarks that show a
// load or a long run holds no more than it should.
#pragma once

#include <fstream>
#include <string>

// Resident memory in KiB, from /proc/self/status; -1 where it cannot be read.
inline long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string field;
    long value = 0;
    while (status >> field) {
        if (field == "VmRSS:") {
            status >> value;
            return value;
        }
    }
    return -1;
}

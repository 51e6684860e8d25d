#include "time/SteadyClock.h"

#include <ctime>

namespace {

std::chrono::nanoseconds Read(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

}  // namespace

SteadyReadings ReadSteadyClocks()
{
    SteadyReadings readings;
    readings.sinceBoot = Read(CLOCK_BOOTTIME);
    readings.awake = Read(CLOCK_MONOTONIC);
    return readings;
}

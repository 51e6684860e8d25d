#include "time/SteadyClock.h"

#include <windows.h>

// Both advance once per scheduler tick (about 15.6 ms), which the clock's
// step threshold allows for.
SteadyReadings ReadSteadyClocks()
{
    SteadyReadings readings;
    readings.sinceBoot = std::chrono::milliseconds(GetTickCount64());
    ULONGLONG unbiased = 0;  // 100 ns units
    if (QueryUnbiasedInterruptTime(&unbiased)) {
        readings.awake = std::chrono::nanoseconds(static_cast<long long>(unbiased) * 100);
    } else {
        readings.awake = readings.sinceBoot;
    }
    return readings;
}

// The two steady clocks the clock checks its UTC clock against: neither is
// ever set, so a step of the UTC clock shows as a change of UTC minus them,
// and a suspend as a change of one minus the other.
#pragma once

#include <chrono>

struct SteadyReadings {
    // Counts the time the machine was suspended: CLOCK_BOOTTIME on Linux,
    // GetTickCount64 on Windows.
    std::chrono::nanoseconds sinceBoot{0};
    // Stands still while the machine is suspended: CLOCK_MONOTONIC on Linux,
    // QueryUnbiasedInterruptTime on Windows.
    std::chrono::nanoseconds awake{0};
};

SteadyReadings ReadSteadyClocks();

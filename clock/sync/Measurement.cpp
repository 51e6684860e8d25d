#include "clock/sync/Measurement.h"

ClockReadings ReadClocksTogether(const std::function<CNtpTime()>& utc,
                                 const std::function<SteadyReadings()>& steady)
{
    // A thread preempted between the readings would see a step that never
    // was: the readings' spread is kept with them, and the rules allow it.
    constexpr std::chrono::milliseconds kCloseEnough{1};
    constexpr int kAttempts = 4;
    ClockReadings best;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        ClockReadings readings;
        const SteadyReadings before = steady();
        readings.utc = utc();
        const SteadyReadings after = steady();
        const std::chrono::nanoseconds took = after.sinceBoot - before.sinceBoot;
        readings.steady.sinceBoot = before.sinceBoot + took / 2;
        readings.steady.awake = before.awake + (after.awake - before.awake) / 2;
        readings.uncertainty = took / 2;
        if (attempt == 0 || readings.uncertainty < best.uncertainty) {
            best = readings;
        }
        if (took <= kCloseEnough) {
            break;
        }
    }
    return best;
}

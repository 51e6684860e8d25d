// The clocks the clock reads, moved only by the test: UTC and the two
// steady clocks, readable from any thread. 2026-12-22 11:59:58.250 UTC at
// first.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "tests/support/UtcAt.h"
#include "time/NtpTime.h"
#include "time/SteadyClock.h"

class SimulatedClocks {
public:
    CNtpTime Now() const { return m_utc.load(); }
    SteadyReadings Steady() const
    {
        SteadyReadings readings;
        readings.sinceBoot = std::chrono::nanoseconds(m_sinceBoot.load());
        readings.awake = std::chrono::nanoseconds(m_awake.load());
        return readings;
    }

    // Time passes: every clock runs on.
    void Advance(double seconds)
    {
        m_utc = Now().Plus(seconds);
        m_sinceBoot += Nanoseconds(seconds);
        m_awake += Nanoseconds(seconds);
    }
    // The system clock is set: UTC alone moves.
    void StepUtc(double seconds) { m_utc = Now().Plus(seconds); }
    // The machine sleeps: UTC and the clock that counts suspend run on.
    void Suspend(double seconds)
    {
        m_utc = Now().Plus(seconds);
        m_sinceBoot += Nanoseconds(seconds);
    }
    // Puts UTC at moment, the steady clocks moved as far.
    void AdvanceTo(const CNtpTime& moment) { Advance(moment.Diff(Now())); }

private:
    static std::int64_t Nanoseconds(double seconds)
    {
        return static_cast<std::int64_t>(seconds * 1e9);
    }

    std::atomic<CNtpTime> m_utc{UtcAt(2026, 12, 22, 11, 59, 58, 250)};
    // Days after boot, so that nothing is near zero.
    std::atomic<std::int64_t> m_sinceBoot{std::int64_t{86400} * 3 * 1000000000};
    std::atomic<std::int64_t> m_awake{std::int64_t{86400} * 2 * 1000000000};
};

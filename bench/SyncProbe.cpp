// The clock's sync alone, for bench/sync_accuracy.py: syncs of a burst of
// SNTP queries each, through the clock's own burst and sync engine, as if
// an hour passed between them. Prints one line a sync:
//   OFFSET_SECONDS ANSWERED PACKETS FIRST_ANSWER_MS LEAST_DELAY_MS
// the offset the clock applies after the sync (that of the last answer in
// force when none came), whether an answer came, the requests sent, the
// milliseconds to the first accepted reply (-1 when none) and the least
// round trip of the sync's answers (-1 when none).
//
//   sync_probe HOST PORT SYNCS [QUERIES [SPACING_MS]]
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "clock/OffsetSource.h"
#include "clock/SyncBurst.h"
#include "clock/SyncEngine.h"
#include "time/NtpTime.h"
#include "time/SteadyClock.h"

namespace {

using std::chrono::steady_clock;

// The machine's clocks, moved on by whole hours between syncs: the time
// rules age the offset in force as they would in use.
class HourlyClocks {
public:
    void NextHour() { m_hours += 1; }
    double Shift() const { return m_hours * 3600.0; }
    ClockReadings Read() const
    {
        ClockReadings readings;
        readings.steady = ReadSteadyClocks();
        readings.utc = CNtpTime::Now().Plus(Shift());
        const auto shift = std::chrono::nanoseconds(static_cast<long long>(Shift() * 1e9));
        readings.steady.sinceBoot += shift;
        readings.steady.awake += shift;
        return readings;
    }

private:
    std::atomic<int> m_hours{0};
};

// The server's offsets against the shifted clock.
class ShiftedSource final : public OffsetSource {
public:
    ShiftedSource(OffsetSource& source, const HourlyClocks& clocks)
        : m_source(source), m_clocks(clocks)
    {
    }
    Measurement Measure(const std::atomic<bool>& abandon) override
    {
        Measurement measured = m_source.Measure(abandon);
        measured.offset -= m_clocks.Shift();
        return measured;
    }

private:
    OffsetSource& m_source;
    const HourlyClocks& m_clocks;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s HOST PORT SYNCS [QUERIES [SPACING_MS]]\n", argv[0]);
        return 2;
    }
    const int syncs = std::atoi(argv[3]);
    BurstPlan plan;
    if (argc > 4) {
        plan.queries = static_cast<unsigned>(std::atoi(argv[4]));
    }
    if (argc > 5) {
        plan.spacing = std::chrono::milliseconds(std::atoi(argv[5]));
    }
    SntpOffsetSource server(argv[1], static_cast<std::uint16_t>(std::atoi(argv[2])),
                            timekeeping::kQueryLimitMilliseconds);
    HourlyClocks clocks;
    ShiftedSource shifted(server, clocks);
    // UTC as the zone: the bench reads offsets, not the face.
    const auto utc = [](std::int64_t) { return std::int32_t{0}; };
    SyncEngine engine(std::chrono::hours(1), ZoneSource{utc, utc}, false);
    SyncBurst burst(shifted, [&clocks] { return clocks.Read(); });
    for (int sync = 0; sync < syncs; ++sync) {
        clocks.NextHour();
        engine.OnTick(clocks.Read());
        const SyncEngine::SyncStart start = engine.RequestSync(0, clocks.Read().steady, false, plan.packets);
        if (start.kind != SyncEngine::SyncStart::Kind::kStart) {
            std::fprintf(stderr, "sync %d could not start\n", sync);
            return 1;
        }
        BurstPlan allowed = plan;
        allowed.packets = start.packets;
        const auto started = steady_clock::now();
        long firstMs = -1;
        bool answered = false;
        unsigned packets = 0;
        double least = -1.0;
        burst.Start(allowed, [] {});
        for (bool ended = false; !ended;) {
            if (answered) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            } else {
                burst.WaitForAnswer(std::chrono::milliseconds(20));
            }
            SyncBurst::Taken taken = burst.Take();
            for (const SyncSample& sample : taken.samples) {
                packets += sample.measured.packets;
                if (sample.measured.result == Measurement::Result::kAnswered && !answered) {
                    answered = true;
                    firstMs = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                    steady_clock::now() - started)
                                                    .count());
                }
                if (sample.measured.result == Measurement::Result::kAnswered
                    && (least < 0 || sample.measured.delay < least)) {
                    least = sample.measured.delay;
                }
            }
            engine.Take(0, taken.samples, taken.ended, clocks.Read());
            ended = taken.ended;
        }
        const ClockReadings now = clocks.Read();
        std::printf("%.9f %d %u %ld %.3f\n", engine.Offset(now.utc) + clocks.Shift(),
                    answered ? 1 : 0, packets, firstMs, least < 0 ? -1.0 : least * 1e3);
        std::fflush(stdout);
    }
    return 0;
}

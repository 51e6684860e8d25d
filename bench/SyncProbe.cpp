// The clock's sync alone, for bench/sync_accuracy.py: syncs of a burst of
// SNTP queries each, through the clock's own bursts and sync loop, as if
// the time each sync's timer was armed for passed between them. HOSTS is one server or several, comma
// separated, on the same PORT: each is a source, asked at once, as the
// window asks them. Prints one line a sync:
//   OFFSET_SECONDS ANSWERED PACKETS FIRST_ANSWER_MS LEAST_DELAY_MS
// the offset the clock applies after the sync (that in force when none
// came), whether an answer came, the requests sent to all, the
// milliseconds to the first accepted reply (-1 when none) and the least
// round trip of the sync's answers (-1 when none).
//
//   sync_probe HOSTS PORT SYNCS [QUERIES [SPACING_MS]]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "clock/sync/BurstPlan.h"
#include "clock/sync/OffsetSource.h"
#include "clock/sync/SyncEngine.h"
#include "tests/support/ThreadSyncLoop.h"
#include "time/NtpTime.h"
#include "time/SteadyClock.h"

namespace {

using std::chrono::steady_clock;

// The machine's clocks, moved on between syncs by the time each sync's
// timer was armed for: the time rules age the offset in force as they
// would in use.
class ShiftedClocks {
public:
    void MoveOn(std::chrono::milliseconds by) { m_shift = m_shift + by.count() / 1000.0; }
    double Shift() const { return m_shift; }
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
    std::atomic<double> m_shift{0.0};
};

// The server's offsets against the shifted clock.
class ShiftedSource final : public OffsetSource {
public:
    ShiftedSource(OffsetSource& source, const ShiftedClocks& clocks)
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
    const ShiftedClocks& m_clocks;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s HOSTS PORT SYNCS [QUERIES [SPACING_MS]]\n", argv[0]);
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
    std::vector<std::string> hosts;
    for (std::string list = argv[1]; !list.empty();) {
        const std::size_t comma = list.find(',');
        hosts.push_back(list.substr(0, comma));
        list = comma == std::string::npos ? std::string() : list.substr(comma + 1);
    }
    ShiftedClocks clocks;
    std::vector<std::unique_ptr<SntpOffsetSource>> servers;
    std::vector<std::unique_ptr<ShiftedSource>> shifted;
    std::vector<OffsetSource*> sources;
    for (const std::string& host : hosts) {
        servers.push_back(std::make_unique<SntpOffsetSource>(
            host, static_cast<std::uint16_t>(std::atoi(argv[2])), timekeeping::kQueryLimitMilliseconds));
        shifted.push_back(std::make_unique<ShiftedSource>(*servers.back(), clocks));
        sources.push_back(shifted.back().get());
    }
    SyncEngine engine(std::chrono::hours(1), UtcZone(), false, hosts);
    ThreadSyncLoop loop(engine, sources, [&clocks] { return clocks.Read(); }, plan);
    auto started = steady_clock::now();
    long firstMs = -1;
    bool answered = false;
    unsigned packets = 0;
    double least = -1.0;
    loop.Driver().Watch([&](std::size_t, const BurstTaken& taken, const SyncEngine::Progress&) {
        for (const SyncSample& sample : taken.samples) {
            packets += sample.measured.packets;
            if (sample.measured.result != Measurement::Result::kAnswered) {
                continue;
            }
            if (!answered) {
                answered = true;
                firstMs = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                steady_clock::now() - started)
                                                .count());
            }
            if (least < 0 || sample.measured.delay < least) {
                least = sample.measured.delay;
            }
        }
    });
    for (int sync = 0; sync < syncs; ++sync) {
        firstMs = -1;
        answered = false;
        packets = 0;
        least = -1.0;
        started = steady_clock::now();
        if (sync == 0) {
            loop.Driver().SyncAll();
        } else {
            // The sync that comes when its timer fires, the clocks moved on to then.
            std::chrono::milliseconds soonest = std::chrono::hours(24);
            for (const auto& timer : loop.Armed()) {
                soonest = std::min(soonest, timer.second);
            }
            clocks.MoveOn(soonest);
            loop.Driver().OnTick();
            loop.PassTime(soonest);
        }
        loop.RunWhilePending();
        const ClockReadings now = clocks.Read();
        std::printf("%.9f %d %u %ld %.3f\n", engine.Offset(now.utc) + clocks.Shift(),
                    answered ? 1 : 0, packets, firstMs, least < 0 ? -1.0 : least * 1e3);
        std::fflush(stdout);
    }
    return 0;
}

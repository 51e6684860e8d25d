// The clock's sync alone, for bench/sync_accuracy.py: syncs of a burst of
// SNTP queries each, through the clock's own burst and sync engine, as if
// an hour passed between them. HOSTS is one server or several, comma
// separated, on the same PORT: each is a source, asked at once, as the
// window asks them. Prints one line a sync:
//   OFFSET_SECONDS ANSWERED PACKETS FIRST_ANSWER_MS LEAST_DELAY_MS
// the offset the clock applies after the sync (that in force when none
// came), whether an answer came, the requests sent to all, the
// milliseconds to the first accepted reply (-1 when none) and the least
// round trip of the sync's answers (-1 when none).
//
//   sync_probe HOSTS PORT SYNCS [QUERIES [SPACING_MS]]
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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
    HourlyClocks clocks;
    std::vector<std::unique_ptr<SntpOffsetSource>> servers;
    std::vector<std::unique_ptr<ShiftedSource>> shifted;
    std::vector<std::unique_ptr<SyncBurst>> bursts;
    for (const std::string& host : hosts) {
        servers.push_back(std::make_unique<SntpOffsetSource>(
            host, static_cast<std::uint16_t>(std::atoi(argv[2])), timekeeping::kQueryLimitMilliseconds));
        shifted.push_back(std::make_unique<ShiftedSource>(*servers.back(), clocks));
        bursts.push_back(std::make_unique<SyncBurst>(*shifted.back(), [&clocks] { return clocks.Read(); }));
    }
    SyncEngine engine(std::chrono::hours(1), UtcZone(), false, hosts);
    for (int sync = 0; sync < syncs; ++sync) {
        clocks.NextHour();
        engine.OnTick(clocks.Read());
        const auto started = steady_clock::now();
        for (std::size_t i = 0; i < bursts.size(); ++i) {
            const SyncEngine::SyncStart start =
                engine.RequestSync(i, clocks.Read().steady, false, plan.packets);
            if (start.kind != SyncEngine::SyncStart::Kind::kStart) {
                continue;  // a server that refused or slowed the clock
            }
            BurstPlan allowed = plan;
            allowed.packets = start.packets;
            bursts[i]->Start(allowed, [] {});
        }
        long firstMs = -1;
        bool answered = false;
        unsigned packets = 0;
        double least = -1.0;
        for (bool pending = true; pending;) {
            if (answered) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            } else {
                bursts.front()->WaitForAnswer(std::chrono::milliseconds(20));
            }
            pending = false;
            for (std::size_t i = 0; i < bursts.size(); ++i) {
                if (!bursts[i]->Pending()) {
                    continue;
                }
                const SyncBurst::Taken taken = bursts[i]->Take();
                for (const SyncSample& sample : taken.samples) {
                    packets += sample.measured.packets;
                    if (sample.measured.result != Measurement::Result::kAnswered) {
                        continue;
                    }
                    if (!answered) {
                        answered = true;
                        firstMs = static_cast<long>(
                            std::chrono::duration_cast<std::chrono::milliseconds>(
                                steady_clock::now() - started)
                                .count());
                    }
                    if (least < 0 || sample.measured.delay < least) {
                        least = sample.measured.delay;
                    }
                }
                engine.Take(i, taken.samples, taken.ended, clocks.Read());
                pending = pending || !taken.ended;
            }
        }
        const ClockReadings now = clocks.Read();
        std::printf("%.9f %d %u %ld %.3f\n", engine.Offset(now.utc) + clocks.Shift(),
                    answered ? 1 : 0, packets, firstMs, least < 0 ? -1.0 : least * 1e3);
        std::fflush(stdout);
    }
    return 0;
}

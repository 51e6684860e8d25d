// The shown time's error over simulated hours, through the clock's own sync
// loop on simulated timers and bursts: a system clock that drifts 0, 10, 50, 150, 450 or -450 ppm, a server behind a home
// link (12 ms + Exp(2 ms), at most 30 ms more, each way) answering a burst
// each hour, one step of the system clock and one suspend. Beside it, the
// same rules without the drift fit, and the model of one sample a sync and
// no drift compensation. Prints, for each hour of the first seed, the
// median, p95 and largest |error| of the seconds shown; then, over SEEDS
// seeds (40 unless given), the error at the end of each hour once two
// answers are in, how many of those hours end over 1 ms, and the hours the
// fit makes worse.
//
//   build/bench/simulated_hours [SEEDS]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "clock/sync/SyncDriver.h"
#include "clock/sync/SyncEngine.h"
#include "tests/support/SimulatedLoop.h"

namespace {

constexpr int kHours = 12;
constexpr double kStepAt = 1.5 * 3600;  // the system clock set ahead
constexpr double kStepSeconds = 10.0;
constexpr double kSuspendAt = 4.4 * 3600;  // a suspend
constexpr double kSuspendSeconds = 1200.0;

struct Link {
    std::mt19937_64 random;
    std::exponential_distribution<double> tail{1.0 / 0.002};
    double Way() { return 0.012 + std::min(tail(random), 0.030); }
};

// True time t (seconds from the start) against the machine's clocks.
struct Machine {
    double drift = 0.0;
    double phase = 0.3;  // the system clock's error at t = 0

    double Utc(double t) const
    {
        return t * (1.0 + drift) + phase + (t >= kStepAt ? kStepSeconds : 0.0);
    }
    bool Asleep(double t) const { return t >= kSuspendAt && t < kSuspendAt + kSuspendSeconds; }
    AwakeClock Awake() const { return AwakeClock{drift, kSuspendAt, kSuspendSeconds}; }
    ClockReadings Read(double t) const
    {
        ClockReadings readings;
        readings.utc = CNtpTime().Plus(3.8e9 + Utc(t));
        const double boot = t * (1.0 + drift);
        readings.steady.sinceBoot = std::chrono::nanoseconds(static_cast<std::int64_t>(boot * 1e9));
        readings.steady.awake = std::chrono::nanoseconds(
            static_cast<std::int64_t>(Awake().AwakeSeconds(t) * (1.0 + drift) * 1e9));
        return readings;
    }
    // What the face shows minus the true time.
    double ErrorOf(const CNtpTime& shown, double t) const
    {
        return shown.Diff(CNtpTime().Plus(3.8e9)) - t;
    }
};

struct Figures {
    double median, p95, max;
};

Figures Summary(std::vector<double> errors)
{
    for (double& e : errors) {
        e = std::fabs(e);
    }
    std::sort(errors.begin(), errors.end());
    return {errors[errors.size() / 2], errors[errors.size() * 95 / 100], errors.back()};
}

// The |error| of each model just before each sync, once two answers
// since the last step are in (a rate can be fitted); and by how much each
// hour's largest error of the rules exceeds that of the rules without the fit.
struct Ends {
    std::vector<double> kept, unfitted, single, fitCost;
};

// One model's run: each hour's figures, and its errors before each sync.
struct ModelRun {
    std::vector<Figures> hours;
    std::vector<double> ends;
};

// The rules (without the drift fit unless followDrift) over the hours,
// through the window's own sync loop; single, when given, gets the model
// of one sample a sync and no fit, on the same answers.
ModelRun Simulate(double drift, unsigned seed, bool followDrift, ModelRun* single)
{
    Link link{std::mt19937_64(seed)};
    Machine machine;
    machine.drift = drift;
    SyncEngine engine(std::chrono::hours(1), UtcZone(), false, {std::string()}, followDrift);
    SimulatedLoop loop(
        engine, 1, [&machine](double t) { return machine.Read(t); },
        [&machine](double t, std::chrono::nanoseconds after) {
            return machine.Awake().After(t, after);
        },
        [&](std::size_t, int, int, double sentAt) {
            const double out = link.Way();
            const double back = link.Way();
            const double arrived = sentAt + out + back;
            // Server time minus system clock, read at each end.
            Measurement measured;
            measured.result = Measurement::Result::kAnswered;
            measured.packets = 1;
            measured.delay = (out + back) * (1.0 + drift);
            measured.offset = ((sentAt + out - machine.Utc(sentAt))
                               + (sentAt + out - machine.Utc(arrived))) / 2.0;
            return SimulatedLoop::Queried{
                SyncSample{measured, machine.Read(arrived), machine.Read(sentAt)}, arrived};
        });
    double singleOffset = 0.0;  // the model: the first answer of each sync
    bool burstAnswered = false;
    int answersSinceStep = 0;
    loop.Driver().Watch([&](std::size_t, const BurstTaken& taken, const SyncEngine::Progress& progress) {
        if (!taken.samples.empty() && !burstAnswered) {
            singleOffset = taken.samples.front().measured.offset;
            burstAnswered = true;
        }
        if (progress.ended) {
            answersSinceStep += burstAnswered ? 1 : 0;
            burstAnswered = false;
        }
    });
    const auto errorAt = [&](double t) {
        const CNtpTime utc = machine.Read(t).utc;
        return machine.ErrorOf(utc.Plus(engine.Offset(utc)), t);
    };
    const auto singleErrorAt = [&](double t) {
        return machine.ErrorOf(machine.Read(t).utc.Plus(singleOffset), t);
    };
    ModelRun run;
    std::vector<double> errors, singleErrors;
    double lastTick = 0.0;
    double lastError = 0.0, lastSingleError = 0.0;  // of the last tick
    double lastStarted = -1.0;
    loop.Driver().StartUp(kStartUpWait);
    for (double t = loop.Now(); t < kHours * 3600.0; t = std::floor(t) + 1.0) {
        const double hourOf = std::floor(lastTick / 3600.0);
        loop.RunUntil(t);
        if (machine.Asleep(t)) {
            continue;
        }
        if (loop.BurstStarted(0) != lastStarted) {
            // A sync began since the last tick: the figures just before it.
            lastStarted = loop.BurstStarted(0);
            if (answersSinceStep >= 2) {
                run.ends.push_back(std::fabs(lastError));
                if (single != nullptr) {
                    single->ends.push_back(std::fabs(lastSingleError));
                }
            }
        }
        if (loop.Driver().OnTick().seen.stepped) {
            answersSinceStep = 0;
        }
        if (std::floor(t / 3600.0) != hourOf && !errors.empty()) {
            run.hours.push_back(Summary(errors));
            errors.clear();
            if (single != nullptr) {
                single->hours.push_back(Summary(singleErrors));
                singleErrors.clear();
            }
        }
        lastError = errorAt(t);
        lastSingleError = singleErrorAt(t);
        errors.push_back(lastError);
        singleErrors.push_back(lastSingleError);
        lastTick = t;
    }
    run.hours.push_back(Summary(errors));
    if (single != nullptr) {
        single->hours.push_back(Summary(singleErrors));
    }
    return run;
}

void Run(double drift, unsigned seed, bool print, Ends& ends)
{
    ModelRun single;
    const ModelRun kept = Simulate(drift, seed, true, &single);
    const ModelRun unfitted = Simulate(drift, seed, false, nullptr);
    if (print) {
        std::printf("%2.0f ppm: |error| in ms   the rules           |  without the drift fit   |  one sample, no fit\n"
                    "     hour    median     p95     max |    median     p95     max |    median     p95     max\n",
                    drift * 1e6);
    }
    for (std::size_t hour = 0; hour < kept.hours.size() && hour < unfitted.hours.size(); ++hour) {
        const Figures& a = kept.hours[hour];
        const Figures& b = unfitted.hours[hour];
        const Figures& c = single.hours[hour];
        if (print) {
            std::printf("%9zu  %8.3f %7.3f %7.3f |  %8.3f %7.3f %7.3f |  %8.3f %7.3f %7.3f\n",
                        hour + 1, a.median * 1e3, a.p95 * 1e3, a.max * 1e3, b.median * 1e3,
                        b.p95 * 1e3, b.max * 1e3, c.median * 1e3, c.p95 * 1e3, c.max * 1e3);
        }
        ends.fitCost.push_back(a.max - b.max);
    }
    ends.kept.insert(ends.kept.end(), kept.ends.begin(), kept.ends.end());
    ends.unfitted.insert(ends.unfitted.end(), unfitted.ends.begin(), unfitted.ends.end());
    ends.single.insert(ends.single.end(), single.ends.begin(), single.ends.end());
}

void PrintEnds(double drift, unsigned seeds, Ends ends)
{
    const auto line = [](const char* name, std::vector<double> errors) {
        const auto over = std::count_if(errors.begin(), errors.end(),
                                        [](double error) { return error > 0.001; });
        const Figures f = Summary(std::move(errors));
        std::printf("    %-22s %8.3f %7.3f %7.3f %6ld\n", name, f.median * 1e3, f.p95 * 1e3,
                    f.max * 1e3, static_cast<long>(over));
    };
    std::printf("%2.0f ppm, %u seeds: |error| in ms at the end of each hour, once two answers"
                " are in (%zu hours): median, p95, max, hours over 1 ms\n",
                drift * 1e6, seeds, ends.kept.size());
    line("the rules", ends.kept);
    line("without the drift fit", ends.unfitted);
    line("one sample, no fit", ends.single);
    const double worst = *std::max_element(ends.fitCost.begin(), ends.fitCost.end());
    const auto worse = std::count_if(ends.fitCost.begin(), ends.fitCost.end(),
                                     [](double cost) { return cost > 0.0001; });
    std::printf("    hours whose largest error the fit makes over 0.1 ms worse: %ld of %zu"
                " (at most %+.3f ms)\n",
                static_cast<long>(worse), ends.fitCost.size(), worst * 1e3);
}

}  // namespace

int main(int argc, char** argv)
{
    const unsigned seeds = argc > 1 ? static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10)) : 40;
    std::printf("A step of +10 s in hour 2, a suspend of 20 min in hour 5; each hour of seed 1,"
                " then the ends of the hours of %u seeds.\n", seeds);
    for (const double drift : {0.0, 10e-6, 50e-6, 150e-6, 450e-6, -450e-6}) {
        Ends ends;
        for (unsigned seed = 1; seed <= std::max(1U, seeds); ++seed) {
            Run(drift, seed, seed == 1, ends);
        }
        PrintEnds(drift, seeds, std::move(ends));
    }
    return 0;
}

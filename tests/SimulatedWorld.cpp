// The clock's time rules in a simulated world, as chrony's daemon is tried
// in a simulated network and clock: a system clock that drifts up to
// ±500 ppm, is set at any moment (between queries, while a reply is on its
// way, between an answer and the tick that would see it), is slewed fast
// by its time service and suspended; a server behind a link of random
// delay, asymmetry and loss, that steps once or sends one false reply
// inside a burst. Each scenario comes from its seed, and the rules are
// driven as the window drives them: a tick each second, the syncs they
// ask for within the bounds on requests, each query's sample taken when
// it arrives. At every tick, once an answer counted:
//   - the shown time is within the answer's error bound (half its round
//     trip, and 1000 ppm of its age: the drift and a rate fitted the other
//     way) plus 1 ms, but for the first tick after a step, which must be
//     right by the next, and but for the step threshold after a slew (its
//     start and end pieces below it are taken for the clock running);
//   - a false reply never reaches the face;
// and over the run no more than 8 requests go in any minute, nor 32 in any
// hour. A failing scenario prints its seed and what it held.
//
//   simulated_world [COUNT [FIRST_SEED]]    COUNT scenarios (10,000 unless given)
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "clock/BurstPlan.h"
#include "clock/SyncEngine.h"
#include "tests/support/RequestSpans.h"

namespace {

constexpr double kRunSeconds = 5400.0;
constexpr double kHour = 3600.0;

struct Step {
    double at;    // true time
    double size;  // seconds the system clock is set by
};
struct Slew {
    double from, to;  // true time
    double rate;      // seconds a second beyond the steady clocks
};

struct Scenario {
    unsigned seed;
    double drift, phase;
    double baseOut, baseBack, jitter, loss;
    std::vector<Step> steps;
    std::optional<Slew> slew;
    std::optional<Step> suspend;  // at, seconds asleep
    std::optional<Step> serverStep;
    int falseReply = -1;  // the index of the query answered falsely, none when -1
    double falseBy = 0.0;

    std::string Describe() const
    {
        char text[512];
        std::snprintf(text, sizeof text,
                      "seed %u: drift %+.0f ppm, link %.1f/%.1f ms + Exp(%.1f ms), loss %.0f %%",
                      seed, drift * 1e6, baseOut * 1e3, baseBack * 1e3, jitter * 1e3, loss * 100);
        std::string described = text;
        for (const Step& step : steps) {
            std::snprintf(text, sizeof text, "; set %+.3f s at %.3f s", step.size, step.at);
            described += text;
        }
        if (slew) {
            std::snprintf(text, sizeof text, "; slewed %+.0f ms/s from %.0f to %.0f s",
                          slew->rate * 1e3, slew->from, slew->to);
            described += text;
        }
        if (suspend) {
            std::snprintf(text, sizeof text, "; suspended %.0f s at %.0f s", suspend->size,
                          suspend->at);
            described += text;
        }
        if (serverStep) {
            std::snprintf(text, sizeof text, "; server stepped %+.3f s at %.0f s",
                          serverStep->size, serverStep->at);
            described += text;
        }
        if (falseReply >= 0) {
            std::snprintf(text, sizeof text, "; query %d answered %+.3f s off", falseReply,
                          falseBy);
            described += text;
        }
        return described;
    }
};

Scenario Draw(unsigned seed)
{
    std::mt19937_64 random(seed);
    const auto uniform = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    const auto chance = [&random](double p) { return std::bernoulli_distribution(p)(random); };
    Scenario s;
    s.seed = seed;
    s.drift = uniform(-500e-6, 500e-6);
    s.phase = uniform(-5.0, 5.0);
    s.baseOut = uniform(0.0002, 0.020);
    s.baseBack = s.baseOut * uniform(0.5, 1.5);
    s.jitter = uniform(0.0001, 0.005);
    s.loss = chance(0.3) ? uniform(0.0, 0.10) : 0.0;
    const int steps = static_cast<int>(uniform(0.0, 3.99));
    for (int i = 0; i < steps; ++i) {
        // Around the first bursts too, where a step meets replies in flight.
        const double at = chance(0.5) ? uniform(0.0, 20.0) : uniform(0.0, kRunSeconds);
        const double size = (chance(0.5) ? 1.0 : -1.0)
            * (chance(0.3) ? 3600.0 : std::pow(10.0, uniform(-1.3, 1.5)));
        s.steps.push_back(Step{at, size});
    }
    if (chance(0.2)) {
        const double from = uniform(60.0, kRunSeconds - 120.0);
        s.slew = Slew{from, from + uniform(2.0, 30.0),
                      (chance(0.5) ? 1.0 : -1.0) * uniform(0.030, 0.100)};
    }
    if (chance(0.2)) {
        s.suspend = Step{uniform(60.0, kRunSeconds - 600.0), uniform(10.0, 3600.0)};
    }
    if (chance(0.2)) {
        s.serverStep = Step{uniform(0.0, kRunSeconds),
                            (chance(0.5) ? 1.0 : -1.0) * uniform(0.1, 1.0)};
    }
    if (chance(0.2)) {
        s.falseReply = static_cast<int>(uniform(0.0, 7.99));
        s.falseBy = (chance(0.5) ? 1.0 : -1.0) * uniform(0.2, 2.0);
    }
    return s;
}

class World {
public:
    explicit World(const Scenario& s) : m_s(s), m_random(s.seed * 7919u + 1) {}

    double Utc(double t) const
    {
        double utc = t * (1.0 + m_s.drift) + m_s.phase;
        for (const Step& step : m_s.steps) {
            utc += t >= step.at ? step.size : 0.0;
        }
        if (m_s.slew && t > m_s.slew->from) {
            utc += m_s.slew->rate * (std::min(t, m_s.slew->to) - m_s.slew->from);
        }
        return utc;
    }
    ClockReadings Read(double t) const
    {
        ClockReadings readings;
        readings.utc = CNtpTime().Plus(3.8e9 + Utc(t));
        const double boot = t * (1.0 + m_s.drift);
        double slept = 0.0;
        if (m_s.suspend && t >= m_s.suspend->at) {
            slept = m_s.suspend->size * (1.0 + m_s.drift);
        }
        readings.steady.sinceBoot = Nanoseconds(boot);
        readings.steady.awake = Nanoseconds(boot - slept);
        return readings;
    }
    double ServerTime(double t, int query) const
    {
        double server = t;
        if (m_s.serverStep && t >= m_s.serverStep->at) {
            server += m_s.serverStep->size;
        }
        return server + (query == m_s.falseReply && m_burst == 0 ? m_s.falseBy : 0.0);
    }
    // The face against the server's time, which a single server's clock
    // follows: after the server stepped, only once a sync has asked it.
    double ShownError(const SyncEngine& engine, double t) const
    {
        const CNtpTime utc = Read(t).utc;
        return utc.Plus(engine.Offset(utc)).Diff(CNtpTime().Plus(3.8e9)) - ServerTime(t, -1);
    }
    double Way(double base)
    {
        return base + std::exponential_distribution<double>(1.0 / m_s.jitter)(m_random);
    }
    bool Lost() { return std::bernoulli_distribution(m_s.loss)(m_random); }
    void NextBurst() { ++m_burst; }
    // No time passes for the clock while the machine sleeps: the rules see it
    // at the first tick after.
    bool Asleep(double t) const
    {
        return m_s.suspend && t >= m_s.suspend->at && t < m_s.suspend->at + m_s.suspend->size;
    }

private:
    static std::chrono::nanoseconds Nanoseconds(double seconds)
    {
        return std::chrono::nanoseconds(static_cast<std::int64_t>(seconds * 1e9));
    }

    const Scenario& m_s;
    std::mt19937_64 m_random;
    int m_burst = 0;
};

// One scenario run; what went wrong, or nothing.
std::optional<std::string> Run(const Scenario& s)
{
    World world(s);
    const auto utc = [](std::int64_t) { return std::int32_t{0}; };
    SyncEngine engine(std::chrono::hours(1), ZoneSource{utc, utc}, false);
    BurstPlan plan;
    std::optional<BurstQueries> queries;
    std::vector<double> sent;
    char failure[256] = {};
    double nextSync = 0.0;
    bool syncing = false;
    int query = 0;
    double nextQuery = 0.0;
    std::optional<double> answeredAt;  // true time of the answer that counts
    double answerBound = 0.0;
    bool stepSeen = false;
    bool falseChecked = false;
    bool serverStepAsked = false;
    bool firstSyncEnded = false;
    double burstStarted = 0.0;
    for (double t = 0.5; t < kRunSeconds; t += 1.0) {
        if (world.Asleep(t)) {
            continue;
        }
        // The burst's queries due by this tick, each taken as it arrives.
        // Queries go a quarter second after a tick and are taken before the
        // next (a lost one when its wait ends); steps fall anywhere.
        while (syncing && nextQuery + 0.75 <= t) {
            const double at = nextQuery;
            if (world.Asleep(at)) {
                nextQuery += 2.0;  // not sent: the machine sleeps
                continue;
            }
            const ClockReadings before = world.Read(at);
            sent.push_back(at);
            Measurement measured;
            measured.packets = 1;
            SyncSample sample;
            double arrived = at + 0.7;
            if (!world.Lost()) {
                const double out = world.Way(s.baseOut);
                const double back = world.Way(s.baseBack);
                arrived = at + out + back;
                const double t1 = world.Utc(at);
                const double t2 = world.ServerTime(at + out, query);
                const double t4 = world.Utc(arrived);
                measured.result = Measurement::Result::kAnswered;
                measured.offset = ((t2 - t1) + (t2 - t4)) / 2.0;
                measured.delay = t4 - t1;
            }
            sample.measured = measured;
            sample.at = world.Read(arrived);
            sample.sent = before;
            const double taken = arrived + 0.002;
            queries->Asked(measured);
            const bool ended = !queries->MayAsk();
            const SyncEngine::Progress progress = engine.Take(0, {sample}, ended, world.Read(taken));
            if (progress.newOffset) {
                answeredAt = arrived;
                answerBound = measured.delay / 2.0;
            }
            ++query;
            nextQuery = at + 2.0;
            if (ended) {
                syncing = false;
                firstSyncEnded = true;
                nextSync = taken + std::chrono::duration<double>(progress.next).count();
                serverStepAsked = serverStepAsked
                    || (s.serverStep && burstStarted >= s.serverStep->at);
                world.NextBurst();

            }
        }
        const SyncEngine::Tick tick = engine.OnTick(world.Read(t));
        const TimeKeeper::Observation& seen = tick.seen;
        if ((seen.syncNow && !syncing) || (!syncing && t >= nextSync)) {
            const SyncEngine::SyncStart start =
                engine.RequestSync(0, world.Read(t).steady, false, plan.packets);
            if (start.kind == SyncEngine::SyncStart::Kind::kWait) {
                nextSync = t + std::chrono::duration<double>(start.wait).count();
            } else if (start.kind == SyncEngine::SyncStart::Kind::kStart) {
                BurstPlan allowed = plan;
                allowed.packets = start.packets;
                queries.emplace(allowed);
                burstStarted = t;
                syncing = true;
                query = 0;
                nextQuery = t + 0.25;
            }
        }
        if (s.serverStep && t >= s.serverStep->at && !serverStepAsked) {
            continue;  // nothing tells a single server's step before it is asked
        }
        // After the burst with the false reply, at its first tick that saw no step.
        if (s.falseReply >= 0 && !falseChecked && firstSyncEnded && answeredAt && !seen.stepped) {
            falseChecked = true;
            // Nearer the false time than the true one.
            const double error = world.ShownError(engine, t);
            if (std::fabs(error - s.falseBy) < std::fabs(error)) {
                std::snprintf(failure, sizeof failure,
                              "the false reply reached the face: %+.3f s off at %.1f s", error, t);
                return std::string(failure);
            }
        }
        if (seen.resumed || !answeredAt || !firstSyncEnded) {
            // The start-up burst's first answer is shown before a second can
            // contradict it: one server alone cannot do better.
            stepSeen = false;
            continue;  // a stale offset may be off by the sleep's drift
        }
        if (seen.stepped && !seen.slewing) {
            stepSeen = true;
            continue;  // the first tick after a step may be off
        }
        // Below the step threshold the start of a slew, and below the slew's
        // floor its end, are taken for the clock running, until a sync.
        const bool slewedSince = s.slew && s.slew->from < t && s.slew->to + 1.0 > *answeredAt;
        const double bound = answerBound + 0.001 + 1000e-6 * (t - *answeredAt)
            + (slewedSince ? timekeeping::kStepThresholdSeconds : 0.0);
        const double error = world.ShownError(engine, t);
        if (std::fabs(error) > bound) {
            std::snprintf(failure, sizeof failure,
                          "at %.1f s the face is %+.6f s off, beyond %.6f s%s", t, error, bound,
                          stepSeen ? " (the tick after a step)" : "");
            return std::string(failure);
        }
        stepSeen = false;
    }
    const FullestSpan minute = FullestSpanOf(sent, 60.0);
    const FullestSpan hour = FullestSpanOf(sent, kHour);
    if (minute.requests > 8 || hour.requests > 32) {
        std::snprintf(failure, sizeof failure,
                      "%ld requests in the minute from %.1f s, %ld in the hour from %.1f s",
                      minute.requests, minute.from, hour.requests, hour.from);
        return std::string(failure);
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv)
{
    const unsigned count = argc > 1 ? static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10)) : 10000;
    const unsigned first = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 1;
    // The scenarios are independent: spread over the machine's cores.
    std::atomic<unsigned> next{first};
    std::mutex mutex;
    std::map<unsigned, std::string> failures;  // by seed, to print in order
    const auto work = [&] {
        for (unsigned seed = next++; seed < first + count; seed = next++) {
            const Scenario scenario = Draw(seed);
            if (const std::optional<std::string> failure = Run(scenario)) {
                const std::lock_guard<std::mutex> lock(mutex);
                failures[seed] = "FAILED " + scenario.Describe() + "\n  " + *failure;
            }
        }
    };
    std::vector<std::thread> workers;
    for (unsigned i = 1; i < std::max(1u, std::thread::hardware_concurrency()); ++i) {
        workers.emplace_back(work);
    }
    work();
    for (std::thread& worker : workers) {
        worker.join();
    }
    unsigned printed = 0;
    for (const auto& [seed, text] : failures) {
        if (++printed <= 20) {
            std::printf("%s\n", text.c_str());
        }
    }
    std::printf("%zu of %u scenarios failed\n", failures.size(), count);
    return failures.empty() ? 0 : 1;
}

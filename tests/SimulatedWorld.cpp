// The clock's time rules in a simulated world, as chrony's daemon is tried
// in a simulated network and clock: a system clock that drifts up to
// ±500 ppm, is set at any moment (between queries, while a reply is on its
// way, between an answer and the tick that would see it), is slewed fast
// by its time service and suspended; a server behind a link of random
// delay, asymmetry and loss, that steps once or sends one false reply
// inside a burst; or three or four servers, of which one may be false by
// a fixed amount, silent, refusing (DENY) or slowing the clock (RATE),
// or one turns false at some moment (the face's own source too) and
// perhaps true again, the truthful ones always a majority of those that
// answer, and the clock perhaps set while their round runs. A quarter of
// the scenarios sync every one to five minutes, as a test build does, so
// that the bounds on requests hold syncs back and answers age past the
// freshness window between them. Each scenario
// comes from its seed, and the engine is driven by the window's own sync
// loop (SyncDriver) on simulated timers and bursts: the start-up wait, a
// tick each second, each server's syncs within the bounds on requests, a
// burst's first answer and its end taken when told, its other answers at
// the next tick. At every tick, once an answer counted:
//   - the shown time is within the error bound of the answer of the server
//     shown (half its round trip, and 1000 ppm of its age: the drift and a
//     rate fitted the other way; the burst's largest delay and its first
//     answer's age, since its least delay counts) plus 1 ms, but for the
//     first tick after a step, which must be right by the next, and but
//     for the step threshold after a slew (its start and end pieces below
//     it are taken for the clock running), and but for steps that net
//     below the threshold between two ticks, which are too;
//   - neither a false reply nor a false server reaches the face;
//   - while the face holds (the servers split, are too few to choose, or
//     have not vetted its source's new answer yet), it moves from tick to
//     tick by no more than the drift, steps and slews explain;
//   - "no majority" is said only while a server's answer in force is false,
//     or the clock was moved since by what no rule can see;
// and over the run no server gets more than 8 requests in any minute, nor
// 32 in any hour, and a kiss stops no server but the one that sent it. A
// failing scenario prints its seed and what it held.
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

#include "clock/sync/SyncDriver.h"
#include "clock/sync/SyncEngine.h"
#include "tests/support/RequestSpans.h"
#include "tests/support/SimulatedLoop.h"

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

// What each server does besides the truthful answer: the first is truthful
// (but for its own step or false reply).
enum class Behaviour { kTruthful, kFalse, kSilent, kDeny, kRate };

struct Server {
    Behaviour behaviour = Behaviour::kTruthful;
    double falseBy = 0.0;  // kFalse, or while turned false: seconds ahead of the true time
    // A truthful server that turns false by falseBy from this true time,
    // and true again from turnsTrue.
    std::optional<double> turnsFalse;
    double turnsTrue = kRunSeconds;

    double FalseBy(double t) const
    {
        if (behaviour == Behaviour::kFalse) {
            return falseBy;
        }
        return turnsFalse && t >= *turnsFalse && t < turnsTrue ? falseBy : 0.0;
    }
};

struct Scenario {
    unsigned seed;
    std::vector<Server> servers{Server()};
    double drift, phase;
    double baseOut, baseBack, jitter, loss;
    std::vector<Step> steps;
    std::optional<Slew> slew;
    std::optional<Step> suspend;  // at, seconds asleep
    std::optional<Step> serverStep;
    int falseReply = -1;  // the index of the query answered falsely, none when -1
    double falseBy = 0.0;
    double period = kHour;  // from the end of a server's sync to its next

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
        static const char* const kBehaviours[] = {"truthful", "false", "silent", "DENY", "RATE"};
        for (std::size_t i = 1; i < servers.size(); ++i) {
            std::snprintf(text, sizeof text, "; server %zu %s", i,
                          kBehaviours[static_cast<int>(servers[i].behaviour)]);
            described += text;
            if (servers[i].behaviour == Behaviour::kFalse) {
                std::snprintf(text, sizeof text, " by %+.3f s", servers[i].falseBy);
                described += text;
            }
        }
        for (std::size_t i = 0; i < servers.size(); ++i) {
            if (servers[i].turnsFalse) {
                std::snprintf(text, sizeof text, "; server %zu false by %+.3f s from %.0f to %.0f s",
                              i, servers[i].falseBy, *servers[i].turnsFalse, servers[i].turnsTrue);
                described += text;
            }
        }
        if (period != kHour) {
            std::snprintf(text, sizeof text, "; period %.0f s", period);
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
    // Drawn last, so that a single server's scenario is what it always was.
    if (chance(0.5)) {
        s.serverStep.reset();  // the others would outvote it: that is no step
        s.servers.resize(chance(0.5) ? 3 : 4);
        bool oneFalse = false;
        for (std::size_t i = 2; i < s.servers.size(); ++i) {
            Server& server = s.servers[i];
            server.behaviour = static_cast<Behaviour>(static_cast<int>(uniform(0.0, 4.99)));
            if (server.behaviour == Behaviour::kFalse && oneFalse) {
                server.behaviour = Behaviour::kTruthful;  // two would tie with two truthful
            }
            if (server.behaviour == Behaviour::kFalse) {
                oneFalse = true;
                server.falseBy = (chance(0.5) ? 1.0 : -1.0) * uniform(0.5, 2.0);
            }
        }
        // A false reply that a false server agrees with is a majority of
        // two in the first round: no rule could tell.
        for (const Server& server : s.servers) {
            if (server.behaviour == Behaviour::kFalse && s.falseReply >= 0
                && std::fabs(server.falseBy - s.falseBy) < 0.1) {
                s.falseReply = -1;
            }
        }
    }
    // Drawn after all of the above, so that those scenarios stay as they were.
    if (chance(0.25)) {
        s.period = uniform(60.0, 300.0);
    }
    if (s.servers.size() > 1) {
        const bool oneFalse =
            std::any_of(s.servers.begin(), s.servers.end(),
                        [](const Server& server) { return server.behaviour == Behaviour::kFalse; });
        if (!oneFalse && chance(0.5)) {
            // Any server, the face's source among them; after the first
            // burst, whose false reply it must not join.
            Server& turning = s.servers[static_cast<std::size_t>(
                uniform(0.0, static_cast<double>(s.servers.size()) - 0.01))];
            if (turning.behaviour == Behaviour::kTruthful) {
                turning.turnsFalse = uniform(30.0, kRunSeconds - 300.0);
                turning.falseBy = (chance(0.5) ? 1.0 : -1.0) * uniform(0.1, 2.0);
                if (chance(0.5)) {
                    turning.turnsTrue = *turning.turnsFalse + uniform(60.0, 3000.0);
                }
            }
        }
        if (chance(0.3)) {
            // While a round of syncs runs, its answers in flight or taken.
            const double round = chance(0.5) ? s.period : 2.0 * s.period;
            s.steps.push_back(Step{round + uniform(0.0, 20.0),
                                   (chance(0.5) ? 1.0 : -1.0) * std::pow(10.0, uniform(-1.3, 1.5))});
        }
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
    // The true time at t, as a truthful server tells it: a single server's
    // after its step, which its clock follows once a sync has asked it.
    double TrueTime(double t) const
    {
        return t + (m_s.serverStep && t >= m_s.serverStep->at ? m_s.serverStep->size : 0.0);
    }
    // What server answers query of its burst at true time t.
    double ServerTime(std::size_t server, double t, int query, int burst) const
    {
        const double time = (server == 0 ? TrueTime(t) : t) + m_s.servers[server].FalseBy(t);
        return time + (server == 0 && query == m_s.falseReply && burst == 0 ? m_s.falseBy : 0.0);
    }
    // The face against the true time.
    double ShownError(const SyncEngine& engine, double t) const
    {
        const CNtpTime utc = Read(t).utc;
        return utc.Plus(engine.Offset(utc)).Diff(CNtpTime().Plus(3.8e9)) - TrueTime(t);
    }
    double Way(double base)
    {
        return base + std::exponential_distribution<double>(1.0 / m_s.jitter)(m_random);
    }
    bool Lost() { return std::bernoulli_distribution(m_s.loss)(m_random); }
    // No time passes for the clock while the machine sleeps: the rules see it
    // at the first tick after.
    bool Asleep(double t) const
    {
        return m_s.suspend && t >= m_s.suspend->at && t < m_s.suspend->at + m_s.suspend->size;
    }
    // The machine falls asleep after from and by to: what was under way is lost.
    std::optional<double> WokenBetween(double from, double to) const
    {
        if (m_s.suspend && m_s.suspend->at > from && m_s.suspend->at <= to) {
            return m_s.suspend->at + m_s.suspend->size;
        }
        return std::nullopt;
    }
    // The true time at which the awake clock, which stops in suspend and
    // runs at the drift, shows `after` more than at t.
    double AwakeAfter(double t, std::chrono::nanoseconds after) const
    {
        const AwakeClock awake = m_s.suspend
            ? AwakeClock{m_s.drift, m_s.suspend->at, m_s.suspend->size}
            : AwakeClock{m_s.drift, 0.0, 0.0};
        return awake.After(t, after);
    }

private:
    static std::chrono::nanoseconds Nanoseconds(double seconds)
    {
        return std::chrono::nanoseconds(static_cast<std::int64_t>(seconds * 1e9));
    }

    const Scenario& m_s;
    std::mt19937_64 m_random;
};

// What the checks keep of one server's syncs.
struct ServerRun {
    bool firstSyncEnded = false;
    bool burstAnswered = false;  // the running or last burst had an answer
    // The true time of the answer that made the offset in force, and the
    // bound on that offset's error: the burst's least delay counts, which
    // may be of an earlier answer of the burst, so its age is reckoned from
    // the burst's first answer and its delay is the largest of them.
    std::optional<double> answeredAt;
    double answerBound = 0.0;
    double answerAgeFrom = 0.0;
    std::optional<double> burstFirstAnswer;
    double burstLargestDelay = 0.0;
    // The running or last burst had a false answer, and so may the offset
    // in force that it made.
    bool burstFalse = false;
    bool answerMayBeFalse = false;
    // It answered falsely, and of the syncs since, fewer than the drift fit
    // keeps applied an answer: its fit may hold the false one still.
    bool answeredFalsely = false;
    bool burstApplied = false;
    std::size_t appliedSinceFalse = 0;
    std::vector<double> sent;
    // The samples not taken yet, in order: when each came, and whether the
    // server answered it falsely.
    struct Arrival {
        double at;
        bool falseAnswer;
    };
    std::vector<Arrival> arrivals;
};

// One query of server, sent at true time at: its sample, and when it can
// be taken, 2 ms after it came back.
SimulatedLoop::Queried Query(World& world, const Scenario& s, std::size_t server, int burst,
                             int query, double at)
{
    const ClockReadings before = world.Read(at);
    Measurement measured;
    measured.packets = 1;
    double arrived = at + 0.7;
    const Behaviour behaviour = s.servers[server].behaviour;
    if (behaviour != Behaviour::kSilent && !world.Lost()) {
        const double out = world.Way(s.baseOut);
        const double back = world.Way(s.baseBack);
        arrived = at + out + back;
        if (behaviour == Behaviour::kDeny || (behaviour == Behaviour::kRate && burst == 0)) {
            measured.result = Measurement::Result::kKissOfDeath;
            measured.kissCode = behaviour == Behaviour::kDeny ? kKissDeny : kKissRate;
        } else {
            const double t1 = world.Utc(at);
            const double t2 = world.ServerTime(server, at + out, query, burst);
            const double t4 = world.Utc(arrived);
            measured.result = Measurement::Result::kAnswered;
            measured.offset = ((t2 - t1) + (t2 - t4)) / 2.0;
            measured.delay = t4 - t1;
        }
    }
    if (const std::optional<double> woken = world.WokenBetween(at, arrived)) {
        // The machine slept before the reply came: no answer, told on waking.
        measured = Measurement();
        measured.packets = 1;
        arrived = *woken + 0.001;
    }
    return SimulatedLoop::Queried{SyncSample{measured, world.Read(arrived), before},
                                  arrived + 0.002};
}

// One scenario run, through the window's own sync loop; what went wrong,
// or nothing.
std::optional<std::string> Run(const Scenario& s)
{
    World world(s);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < s.servers.size(); ++i) {
        names.push_back("server " + std::to_string(i));
    }
    SyncEngine engine(std::chrono::milliseconds(static_cast<std::int64_t>(s.period * 1000.0)),
                      UtcZone(), false, names);
    std::vector<ServerRun> runs(s.servers.size());
    SimulatedLoop loop(
        engine, s.servers.size(), [&world](double t) { return world.Read(t); },
        [&world](double t, std::chrono::nanoseconds after) { return world.AwakeAfter(t, after); },
        [&](std::size_t server, int burst, int query, double at) {
            runs[server].sent.push_back(at);
            SimulatedLoop::Queried queried = Query(world, s, server, burst, query, at);
            const Server& asked = s.servers[server];
            runs[server].arrivals.push_back(ServerRun::Arrival{
                queried.arrived - 0.002,
                asked.FalseBy(at) != 0.0 || asked.FalseBy(queried.arrived) != 0.0
                    || (server == 0 && burst == 0 && query == s.falseReply)});
            return queried;
        });
    bool serverStepAsked = false;
    std::optional<std::pair<double, double>> heldAt;  // a tick of the hold, its error
    loop.Driver().Watch([&](std::size_t server, const BurstTaken& taken,
                            const SyncEngine::Progress& progress) {
        ServerRun& run = runs[server];
        if (progress.faceFollows) {
            heldAt.reset();  // the hold ended, if only until the next tick
        }
        std::optional<double> firstAnswered;
        for (const SyncSample& sample : taken.samples) {
            const double arrived = run.arrivals.front().at;
            const bool answeredFalsely = run.arrivals.front().falseAnswer;
            run.arrivals.erase(run.arrivals.begin());
            if (sample.measured.result == Measurement::Result::kAnswered) {
                run.burstFalse = run.burstFalse || answeredFalsely;
                if (answeredFalsely) {
                    run.answeredFalsely = true;
                    run.appliedSinceFalse = 0;
                }
                firstAnswered = firstAnswered.value_or(arrived);
                run.burstAnswered = true;
                run.burstFirstAnswer = run.burstFirstAnswer.value_or(arrived);
                run.burstLargestDelay = std::max(run.burstLargestDelay, sample.measured.delay);
            }
        }
        if (progress.newOffset && firstAnswered) {
            // Which of the take's answers counts is the engine's: the
            // earliest is the most lenient of them.
            run.answeredAt = *firstAnswered;
            run.answerBound = run.burstLargestDelay / 2.0;
            run.answerAgeFrom = run.burstFirstAnswer.value_or(*firstAnswered);
            run.answerMayBeFalse = run.burstFalse;
            run.burstApplied = true;
        }
        if (progress.ended) {
            run.firstSyncEnded = true;
            serverStepAsked = serverStepAsked
                || (server == 0 && s.serverStep && loop.BurstStarted(0) >= s.serverStep->at
                    && run.burstAnswered);
            // The next burst's figures start afresh.
            run.burstAnswered = false;
            run.burstFirstAnswer.reset();
            run.burstLargestDelay = 0.0;
            run.burstFalse = false;
            run.appliedSinceFalse += run.burstApplied ? 1 : 0;
            run.burstApplied = false;
        }
    });
    char failure[256] = {};
    bool stepSeen = false;
    bool falseChecked = false;
    std::vector<std::pair<double, double>> unseenSteps;  // tick, |net step|
    // The window opens after the start-up wait, showing the time at once;
    // its later ticks fall a half second into the true seconds.
    loop.Driver().StartUp(kStartUpWait);
    const double waitEnd = world.AwakeAfter(0.0, kStartUpWait);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (!engine.Heard(i) && loop.BurstPending(i) && loop.Now() < waitEnd) {
            std::snprintf(failure, sizeof failure,
                          "the window opened at %.3f s, before server %zu was heard or the wait "
                          "ended",
                          loop.Now(), i);
            return std::string(failure);
        }
    }
    double lastTick = 0.0;
    for (double t = loop.Now(); t < kRunSeconds; t = std::floor(t + 0.5) + 0.5) {
        loop.RunUntil(t);
        if (world.Asleep(t)) {
            continue;
        }
        double net = 0.0;  // the steps since the last tick
        for (const Step& step : s.steps) {
            net += step.at > lastTick && step.at <= t ? step.size : 0.0;
        }
        if (net != 0.0 && std::fabs(net) <= timekeeping::kStepThresholdSeconds + 0.001) {
            unseenSteps.emplace_back(t, std::fabs(net));
        }
        lastTick = t;
        const SyncDriver::Tick tick = loop.Driver().OnTick();
        const TimeKeeper::Observation& seen = tick.seen;
        // The loop's own rules: what came before the tick is taken by it; a
        // server that may be asked is being asked or has its next sync
        // armed; a step or a resume starts every server's sync at once, or
        // arms it for when the bounds on requests allow.
        for (std::size_t i = 0; i < runs.size(); ++i) {
            if (!runs[i].arrivals.empty() && runs[i].arrivals.front().at + 0.002 <= t) {
                std::snprintf(failure, sizeof failure,
                              "at %.1f s server %zu's answer of %.3f s is still untaken", t, i,
                              runs[i].arrivals.front().at);
                return std::string(failure);
            }
            if (!engine.Keeper(i).MaySync() || loop.BurstPending(i)) {
                continue;
            }
            if (!loop.TimerArmedAt(i)) {
                std::snprintf(failure, sizeof failure,
                              "at %.1f s server %zu is neither asked nor due to be", t, i);
                return std::string(failure);
            }
            if (seen.syncNow && *loop.TimerArmedAt(i) != t) {
                std::snprintf(failure, sizeof failure,
                              "at %.1f s a step or a resume started no sync of server %zu", t, i);
                return std::string(failure);
            }
        }
        if (seen.resumed) {
            // Nothing measured before a suspend counts after it.
            for (ServerRun& run : runs) {
                run.burstFirstAnswer.reset();
                run.burstLargestDelay = 0.0;
            }
        }
        const std::optional<std::size_t> chosen = engine.Chosen();
        if (chosen && s.servers[*chosen].behaviour == Behaviour::kFalse && !engine.Held()) {
            std::snprintf(failure, sizeof failure, "at %.1f s the false server %zu is on the face",
                          t, *chosen);
            return std::string(failure);
        }
        // The tip tells the last choice made: while a round runs, it is the
        // last round's.
        bool roundRuns = false;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            roundRuns = roundRuns || loop.BurstPending(i);
        }
        const bool moveUnseen = !unseenSteps.empty() || (s.slew && s.slew->from < t);
        const SourceChoice& choice = engine.Choice();
        if (choice.verdict == SourceChoice::Verdict::kSplit && choice.answered > 1 && !moveUnseen
            && !roundRuns
            && std::none_of(runs.begin(), runs.end(), [](const ServerRun& run) {
                   return run.answerMayBeFalse
                       || (run.answeredFalsely && run.appliedSinceFalse < timekeeping::kRecentSyncs);
               })) {
            std::snprintf(failure, sizeof failure,
                          "at %.1f s the tip says the servers disagree, and none is false", t);
            return std::string(failure);
        }
        const bool stepTick = seen.resumed || (seen.stepped && !seen.slewing);
        if (engine.Held() && !seen.resumed) {
            // What the face holds moves with the steps it sees, and by no
            // more than a drift beside them.
            const double error = world.ShownError(engine, t);
            if (heldAt && !stepTick) {
                double unseen = 0.0;
                for (const auto& [at, size] : unseenSteps) {
                    unseen += at > heldAt->first ? size : 0.0;
                }
                const bool slewed = s.slew && s.slew->from < t && s.slew->to + 1.0 > heldAt->first;
                const double allowed = 0.001 + 1000e-6 * (t - heldAt->first) + unseen
                    + (slewed ? timekeeping::kStepThresholdSeconds : 0.0);
                if (std::fabs(error - heldAt->second) > allowed) {
                    std::snprintf(failure, sizeof failure,
                                  "at %.1f s the held face moved %+.6f s since %.1f s, beyond "
                                  "%.6f s",
                                  t, error - heldAt->second, heldAt->first, allowed);
                    return std::string(failure);
                }
            }
            if (!stepTick) {
                heldAt.emplace(t, error);
            }
        } else {
            heldAt.reset();
        }
        if (s.serverStep && t >= s.serverStep->at && !serverStepAsked) {
            continue;  // nothing tells a single server's step before it answers
        }
        const ServerRun* shown = chosen ? &runs[*chosen] : nullptr;
        // After the burst with the false reply, at its first tick that saw no step.
        if (s.falseReply >= 0 && !falseChecked && runs[0].firstSyncEnded && shown
            && shown->answeredAt && !seen.stepped) {
            falseChecked = true;
            // Nearer the false time than the true one.
            const double error = world.ShownError(engine, t);
            if (std::fabs(error - s.falseBy) < std::fabs(error)) {
                std::snprintf(failure, sizeof failure,
                              "the false reply reached the face: %+.3f s off at %.1f s", error, t);
                return std::string(failure);
            }
        }
        if (seen.resumed || !shown || !shown->answeredAt || !shown->firstSyncEnded
            || engine.Held()) {
            // The start-up burst's first answer is shown before a second can
            // contradict it: one server alone cannot do better. A split holds
            // an older answer than the last of the server shown.
            stepSeen = false;
            continue;  // a stale offset may be off by the sleep's drift
        }
        if (seen.stepped && !seen.slewing) {
            stepSeen = true;
            continue;  // the first tick after a step may be off
        }
        // Below the step threshold the start of a slew, and below the slew's
        // floor its end, are taken for the clock running, until a sync.
        const bool slewedSince = s.slew && s.slew->from < t && s.slew->to + 1.0 > *shown->answeredAt;
        // Steps that net below the threshold between two ticks are the
        // clock running, as far as any rule can tell, until an answer.
        double unseen = 0.0;
        for (const auto& [at, size] : unseenSteps) {
            unseen += at > *shown->answeredAt ? size : 0.0;
        }
        const double bound = shown->answerBound + 0.001 + 1000e-6 * (t - shown->answerAgeFrom)
            + (slewedSince ? timekeeping::kStepThresholdSeconds : 0.0) + unseen;
        const double error = world.ShownError(engine, t);
        if (std::fabs(error) > bound) {
            std::snprintf(failure, sizeof failure,
                          "at %.1f s the face is %+.6f s off, beyond %.6f s%s", t, error, bound,
                          stepSeen ? " (the tick after a step)" : "");
            return std::string(failure);
        }
        stepSeen = false;
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const FullestSpan minute = FullestSpanOf(runs[i].sent, 60.0);
        const FullestSpan hour = FullestSpanOf(runs[i].sent, kHour);
        if (minute.requests > 8 || hour.requests > 32) {
            std::snprintf(failure, sizeof failure,
                          "server %zu: %ld requests in the minute from %.1f s, %ld in the hour "
                          "from %.1f s",
                          i, minute.requests, minute.from, hour.requests, hour.from);
            return std::string(failure);
        }
        if (!engine.Keeper(i).MaySync() && s.servers[i].behaviour != Behaviour::kDeny) {
            std::snprintf(failure, sizeof failure, "server %zu, which sent no DENY, is not asked",
                          i);
            return std::string(failure);
        }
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

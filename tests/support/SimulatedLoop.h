// The window's thread in simulated time, for the sync driver: a line of
// events on a true time that only the simulation moves, the sync timers
// and the bursts as the window has them. A burst sends its first query at
// once and each later one its spacing after the burst began on the awake
// clock, as SyncBurst does; a query's sample can be taken when it comes;
// the burst's first answer and its end are told to the driver as the
// window's notes are, once the loop runs. The timers, too, count the
// awake clock. What a query brings is the simulation's: a function of the
// source, its burst and query, and the time it is sent.
//
//   SimulatedLoop loop(engine, sources, read, awakeAfter, query);
//   loop.Driver().StartUp(kStartUpWait);      // the bursts run, nothing else
//   loop.RunUntil(t); loop.Driver().OnTick();  // each tick
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "clock/sync/SyncDriver.h"

// A simulated machine's awake clock on the true time: it runs at
// 1 + drift, and stands still for asleep seconds from sleepsAt (never,
// when asleep is 0).
struct AwakeClock {
    double drift = 0.0;
    double sleepsAt = 0.0;
    double asleep = 0.0;

    // True seconds awake by t.
    double AwakeSeconds(double t) const
    {
        return t < sleepsAt ? t : std::max(sleepsAt, t - asleep);
    }
    // The true time at which it shows `after` more than at t.
    double After(double t, std::chrono::nanoseconds after) const
    {
        const double awake =
            AwakeSeconds(t) + std::chrono::duration<double>(after).count() / (1.0 + drift);
        return awake >= sleepsAt ? awake + asleep : awake;
    }
};

class SimulatedLoop {
public:
    // Readings of the machine's clocks at a true time.
    using Reader = std::function<ClockReadings(double t)>;
    // The true time at which the awake clock shows `after` more than at t.
    using AwakeAfter = std::function<double(double t, std::chrono::nanoseconds after)>;
    // A query of source, the query'th of its burst'th burst, sent at true
    // time `at`: its sample, and the true time it came back.
    struct Queried {
        SyncSample sample;
        double arrived = 0.0;
    };
    using Query = std::function<Queried(std::size_t source, int burst, int query, double at)>;

    SimulatedLoop(SyncEngine& engine, std::size_t sources, Reader read, AwakeAfter awakeAfter,
                  Query query, BurstPlan plan = BurstPlan());
    ~SimulatedLoop();
    SimulatedLoop(const SimulatedLoop&) = delete;
    SimulatedLoop& operator=(const SimulatedLoop&) = delete;

    SyncDriver& Driver() { return *m_driver; }
    double Now() const { return m_now; }
    // Runs every event due by t, timers and notes too, and moves to t.
    void RunUntil(double t);
    // When source's running or last burst began, on the true time.
    double BurstStarted(std::size_t source) const;
    bool BurstPending(std::size_t source) const;
    // When source's sync timer was armed, on the true time; none while
    // none is armed.
    std::optional<double> TimerArmedAt(std::size_t source) const;

private:
    class Burst;
    class Timers;
    struct Event {
        bool loopOnly;  // a timer or a note: waits while the loop does not run
        std::function<void()> run;
    };
    using EventKey = std::pair<double, std::uint64_t>;  // when, then in order posted

    EventKey At(double t, bool loopOnly, std::function<void()> run);
    void Drop(const EventKey& key) { m_events.erase(key); }
    // Runs the earliest event due by t (the loop's own too, when loopRuns);
    // false when none is.
    bool RunNext(double t, bool loopRuns);

    const Reader m_read;
    const AwakeAfter m_awakeAfter;
    const Query m_query;
    double m_now = 0.0;
    std::uint64_t m_posted = 0;
    std::map<EventKey, Event> m_events;
    std::vector<std::unique_ptr<Burst>> m_bursts;
    std::unique_ptr<Timers> m_timers;
    std::unique_ptr<SyncDriver> m_driver;
};

// SyncDriver: the loop that runs every time server's syncs over the
// engine's decisions, the one the window runs and the simulated world,
// the benches and the peer tests run too. It says when each source's sync
// starts (at start-up, when its timer fires, when a tick sees a step or a
// resume, again when one was asked for while it ran), waits at start-up
// for the first answers, takes each burst's samples (its first answer and
// its end when the burst tells them, the rest at the next tick), and arms
// each source's next sync. Its timers and bursts are interfaces: real
// ones in the window, simulated ones in the world.
//
//   driver.StartUp(kStartUpWait);       // before the window opens
//   driver.OnTick()                     // each tick: the plan to show
//   driver.OnBurstTold(i)               // source i's burst told an answer or its end
//   driver.OnSyncDue(i)                 // source i's sync timer fired
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <vector>

#include "clock/sync/BurstPlan.h"
#include "clock/sync/Measurement.h"
#include "clock/sync/SyncEngine.h"
#include "time/AbandonLatency.h"

// At start-up the window waits this long at most for every server's first
// answer.
constexpr std::chrono::milliseconds kStartUpWait{5000};

// What a burst handed over since it was last asked.
struct BurstTaken {
    std::vector<SyncSample> samples;  // oldest first
    bool ended = false;               // the last of this burst's samples
};

// One source's burst as the driver runs it. Its first answer and its end
// are told to the driver's OnBurstTold on the loop's own thread, by
// whatever wakes that thread.
class BurstControl {
public:
    virtual ~BurstControl() = default;
    // Starts a burst of plan unless one is pending: false then.
    virtual bool Start(const BurstPlan& plan) = 0;
    // Running, or ended with samples or its end not yet taken.
    virtual bool Pending() const = 0;
    // Whether a sample or the end came that Take has not handed over: a
    // look cheap enough for every tick.
    virtual bool Untaken() = 0;
    virtual BurstTaken Take() = 0;
    // Blocks until an answered sample came that Take has not handed over,
    // the burst ended, or for at most limit of the awake clock.
    virtual void WaitForAnswer(std::chrono::nanoseconds limit) = 0;
};

// Each source's timer for its next sync: fires once, on the loop's
// thread, into the driver's OnSyncDue.
class SyncTimers {
public:
    virtual ~SyncTimers() = default;
    // Fires after `after`, in place of any armed for source.
    virtual void Arm(std::size_t source, std::chrono::milliseconds after) = 0;
    virtual void Cancel(std::size_t source) = 0;
};

class SyncDriver {
public:
    // What one take handed to the engine, for whoever watches the loop.
    using TakeWatcher = std::function<void(std::size_t source, const BurstTaken& taken,
                                           const SyncEngine::Progress& progress)>;

    // bursts: one a source of engine's. readings: the clocks, read together.
    // noSuchHost: told once a source's name is first found not to resolve.
    SyncDriver(SyncEngine& engine, std::vector<BurstControl*> bursts, SyncTimers& timers,
               BurstPlan plan, std::function<ClockReadings()> readings,
               std::function<void(std::size_t source)> noSuchHost = {});

    // Starts every source's sync, then waits until each gave an answer that
    // counts or ended its first burst, or until wait of the awake clock is
    // over, taking the answers as they come: the window opens after this,
    // so that the first choice among the sources has them all; or until
    // giveUp says so, which is asked at least every kGiveUpLatency.
    void StartUp(std::chrono::nanoseconds wait, const std::function<bool()>& giveUp = {});
    static constexpr std::chrono::milliseconds kGiveUpLatency{kAbandonLatencyMilliseconds};
    // Starts a sync of every source; one whose burst is pending starts when
    // that ends, and one that was told to stop asking never does.
    void SyncAll();
    // One tick: takes what came since the last, ticks the engine (planned
    // lead ahead, SyncEngine::OnTick), and starts the syncs a step or a
    // resume asks for.
    struct Tick : SyncEngine::Tick {
        ClockReadings now;  // the readings it was planned from
    };
    Tick OnTick(std::chrono::nanoseconds lead = std::chrono::nanoseconds(0));

    struct Told {
        bool faceFollows = false;  // the face must show the new offset now
        bool ended = false;        // the sync ended: the tip's lines may have changed
    };
    Told OnBurstTold(std::size_t source);
    void OnSyncDue(std::size_t source);

    // A burst is running or holds what was not taken.
    bool Pending() const;
    // Watches every take from now on.
    void Watch(TakeWatcher watcher) { m_watcher = std::move(watcher); }

private:
    void Sync(std::size_t source);
    Told TakeSamples(std::size_t source);

    SyncEngine& m_engine;
    const std::vector<BurstControl*> m_bursts;
    SyncTimers& m_timers;
    const BurstPlan m_plan;
    const std::function<ClockReadings()> m_readings;
    const std::function<void(std::size_t)> m_noSuchHost;
    TakeWatcher m_watcher;
};

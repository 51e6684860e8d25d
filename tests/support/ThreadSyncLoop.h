// The window's sync loop without a window, on the calling thread: the sync
// driver over real bursts, each burst's telling waking the thread as a
// window's note would, a tick each second, and the sync timers kept for
// the caller to fire (an hour is not waited for).
//
//   ThreadSyncLoop loop(engine, {&server}, readings);
//   loop.Driver().SyncAll();  loop.RunWhilePending();
//   loop.PassTime(loop.Armed().at(0));  loop.RunWhilePending();   // the next syncs
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "clock/sync/OffsetSource.h"
#include "clock/sync/SyncBurst.h"
#include "clock/sync/SyncDriver.h"

class ThreadSyncLoop final : public SyncTimers {
public:
    ThreadSyncLoop(SyncEngine& engine, const std::vector<OffsetSource*>& sources,
                   std::function<ClockReadings()> readings, BurstPlan plan = BurstPlan());

    SyncDriver& Driver() { return *m_driver; }
    // Runs the loop until no burst is pending.
    void RunWhilePending();
    // The sync timers armed, by source: how long each has left.
    const std::map<std::size_t, std::chrono::milliseconds>& Armed() const { return m_armed; }
    // As if passed went by: each armed timer has that much less left, and
    // those whose time came fire.
    void PassTime(std::chrono::milliseconds passed);

    void Arm(std::size_t source, std::chrono::milliseconds after) override;
    void Cancel(std::size_t source) override;

private:

    std::mutex m_mutex;
    std::condition_variable m_told;
    std::vector<bool> m_tellings;  // by source, under m_mutex
    std::vector<std::unique_ptr<SyncBurst>> m_bursts;
    std::unique_ptr<SyncDriver> m_driver;
    std::map<std::size_t, std::chrono::milliseconds> m_armed;
};

// SyncBurst: one sync's queries of an offset source, on a thread of their
// own so that the window goes on showing the time while the server is
// awaited. Each sample can be taken as soon as it arrives; the window's
// thread starts the burst and takes the samples when it looks, and is woken
// only by the burst's first answer and its end. A kiss-o'-death ends the burst,
// as does a query that could send no request. Its waits are measured on
// the clocks it is given, the awake clock.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "clock/sync/BurstInbox.h"
#include "clock/sync/BurstPlan.h"
#include "clock/sync/Measurement.h"
#include "clock/sync/OffsetSource.h"
#include "clock/sync/SyncDriver.h"

class SyncBurst final : public BurstControl {
public:
    // readings: the clocks, read on the burst's thread around each query
    // and for its waits. told runs on the burst's thread once a burst's
    // first answer can be taken, and once its end can.
    SyncBurst(OffsetSource& source, std::function<ClockReadings()> readings,
              std::function<void()> told);
    // Abandons a burst still running and waits for its thread.
    ~SyncBurst() override { Stop(); }
    SyncBurst(const SyncBurst&) = delete;
    SyncBurst& operator=(const SyncBurst&) = delete;

    bool Start(const BurstPlan& plan) override;
    bool Pending() const override;
    bool Untaken() override;
    BurstTaken Take() override;
    void WaitForAnswer(std::chrono::nanoseconds limit) override;
    // Abandons a running burst (what it has not handed over is dropped) and
    // waits for its thread, which ends within the source's abandon latency.
    void Stop();

private:
    void Run(BurstPlan plan);
    // Waits under lock until done() or the awake clock reaches deadline.
    template <typename Done>
    void WaitUntil(std::unique_lock<std::mutex>& lock, std::chrono::nanoseconds deadline, Done done);

    OffsetSource& m_source;
    const std::function<ClockReadings()> m_readings;
    const std::function<void()> m_told;
    std::thread m_thread;
    std::atomic<bool> m_abandon{false};
    mutable std::mutex m_mutex;  // guards m_inbox
    std::condition_variable m_changed;
    BurstInbox m_inbox;
};

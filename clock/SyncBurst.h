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

#include "clock/BurstPlan.h"
#include "clock/Measurement.h"
#include "clock/OffsetSource.h"
#include "clock/TimeKeeper.h"

class SyncBurst {
public:
    // readings: the clocks, read on the burst's thread around each query
    // and for its waits.
    SyncBurst(OffsetSource& source, std::function<ClockReadings()> readings);
    // Abandons a burst still running and waits for its thread.
    ~SyncBurst() { Stop(); }
    SyncBurst(const SyncBurst&) = delete;
    SyncBurst& operator=(const SyncBurst&) = delete;

    // Starts a burst unless one is pending (running, or ended with samples
    // or its end not yet taken): FALSE then. told runs on the burst's
    // thread once its first answer can be taken, and once its end can.
    BOOL Start(const BurstPlan& plan, std::function<void()> told);
    BOOL Pending() const { return m_pending; }
    // Whether a sample or the end came that Take has not handed over, on
    // the thread that takes them: a look cheap enough for every tick.
    bool Untaken();

    struct Taken {
        std::vector<SyncSample> samples;  // oldest first
        bool ended = false;               // the last of this burst's samples
    };
    Taken Take();
    // Blocks until an answered sample came that Take has not handed over,
    // the burst ended, or for at most limit of the awake clock.
    void WaitForAnswer(std::chrono::nanoseconds limit);
    // Abandons a running burst (what it has not handed over is dropped) and
    // waits for its thread, which ends within the source's abandon latency.
    void Stop();

private:
    void Run(BurstPlan plan, const std::function<void()>& told);
    // Waits under lock until done() or the awake clock reaches deadline.
    template <typename Done>
    void WaitUntil(std::unique_lock<std::mutex>& lock, std::chrono::nanoseconds deadline, Done done);

    OffsetSource& m_source;
    const std::function<ClockReadings()> m_readings;
    std::thread m_thread;
    std::atomic<bool> m_abandon{false};
    std::mutex m_mutex;  // guards the three below
    std::condition_variable m_changed;
    std::vector<SyncSample> m_samples;
    bool m_answered = false;  // of the samples not taken yet
    bool m_ended = false;
    BOOL m_pending = FALSE;  // the window's thread's view
};

// Runs an offset source's measurement on a thread of its own, one at a
// time, so that the window goes on showing the time while a server is
// awaited. The window's thread starts it and takes the outcome.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "clock/OffsetSource.h"

class BackgroundQuery {
public:
    struct Outcome {
        BOOL answered = FALSE;
        double offset = 0.0;  // when answered
    };

    explicit BackgroundQuery(OffsetSource& source) : m_source(source) {}
    // Abandons a measurement still running and waits for its thread.
    ~BackgroundQuery() { Stop(); }
    BackgroundQuery(const BackgroundQuery&) = delete;
    BackgroundQuery& operator=(const BackgroundQuery&) = delete;

    // Starts a measurement, unless one is pending (running, or finished and
    // not yet taken): FALSE then. finished runs on the measuring thread once
    // the outcome can be taken.
    BOOL Start(std::function<void()> finished);
    BOOL Pending() const { return m_pending; }
    // The outcome of a finished measurement, once; none while it runs.
    std::optional<Outcome> Take();
    // Abandons a running measurement (its outcome is dropped) and waits for
    // its thread, which ends within the source's abandon latency.
    void Stop();

private:
    OffsetSource& m_source;
    std::thread m_thread;
    std::atomic<bool> m_abandon{false};
    std::mutex m_mutex;  // guards m_outcome
    std::optional<Outcome> m_outcome;
    BOOL m_pending = FALSE;  // the window's thread's view
};

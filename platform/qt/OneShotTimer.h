// A one-shot timer with nanosecond resolution for the Qt backend: a Linux
// timerfd on the monotonic clock, watched by the event loop. Qt's own
// timers count whole milliseconds, which would show each second up to a
// millisecond late.
#pragma once

#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

namespace platform {

class OneShotTimer final {
public:
    // fire runs on the thread of the event loop that made the timer.
    explicit OneShotTimer(std::function<void()> fire);
    ~OneShotTimer();
    OneShotTimer(const OneShotTimer&) = delete;
    OneShotTimer& operator=(const OneShotTimer&) = delete;

    // Fires once, delay from now (at once for a delay of zero or less);
    // replaces the previous arming.
    void Start(std::chrono::nanoseconds delay);

private:
    void Expired();

    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    // Where no timerfd can be had (out of descriptors): Qt's precise timer,
    // a millisecond late at worst, rather than no tick at all.
    QTimer m_fallback;
    std::function<void()> m_fire;
};

}  // namespace platform

/*
 * Arms a kernel timer whose descriptor turns readable on expiry; the event loop's notifier then
 * calls Expired, which reads the count and runs the callback. Without a descriptor a single-shot
 * QTimer takes the same role, so m_fd decides the path at each Start.
 */
#include "platform/qt/OneShotTimer.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>

namespace platform {

OneShotTimer::OneShotTimer(std::function<void()> fire)
    : m_fd(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)), m_fire(std::move(fire))
{
    if (m_fd < 0) {
        m_fallback.setSingleShot(true);
        m_fallback.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_fallback, &QTimer::timeout, [this] { m_fire(); });
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { Expired(); });
}

OneShotTimer::~OneShotTimer()
{
    m_notifier.reset();  // before its descriptor goes
    if (m_fd >= 0) {
        close(m_fd);
    }
}

void OneShotTimer::Start(std::chrono::nanoseconds delay)
{
    // A zero it_value would disarm the timer: the shortest wait is 1 ns.
    const std::int64_t ns = delay.count() > 0 ? delay.count() : 1;
    if (m_fd < 0) {
        // Rounds up to whole milliseconds rather than cutting the wait short: 1 ns becomes 1 ms,
        // 1000001 ns becomes 2 ms.
        m_fallback.start(static_cast<int>((ns + 999999) / 1000000));
        return;
    }
    itimerspec arming{};
    arming.it_value.tv_sec = static_cast<time_t>(ns / 1000000000);
    arming.it_value.tv_nsec = static_cast<long>(ns % 1000000000);
    timerfd_settime(m_fd, 0, &arming, nullptr);
}

void OneShotTimer::Expired()
{
    // Reading also clears the readiness; left unread, the descriptor would keep the notifier
    // firing.
    std::uint64_t expirations = 0;
    // Nothing to read: re-armed since it became readable.
    if (read(m_fd, &expirations, sizeof expirations) != sizeof expirations) {
        return;
    }
    m_fire();
}

}  // namespace platform

/*
 * Runs a burst of offset queries on a worker thread and hands its samples over through a list
 * guarded by m_mutex. Start launches Run, which stores a sample after each query and calls
 * arrived; Take empties the list, and the burst stays pending until Take has seen its end. Stop
 * abandons the burst, joins the thread and drops what was not taken. Start reads m_pending without
 * the lock, so Start, Take and Stop belong on one thread.
 */
#include "clock/SyncBurst.h"

SyncBurst::SyncBurst(OffsetSource& source, std::function<ClockReadings()> readings)
    : m_source(source), m_readings(std::move(readings))
{
}

BOOL SyncBurst::Start(const BurstPlan& plan, std::function<void()> arrived)
{
    if (m_pending) {
        return FALSE;
    }
    if (m_thread.joinable()) {
        m_thread.join();  // the previous one, already ended
    }
    m_abandon = false;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_samples.clear();
        m_answered = false;
        m_ended = false;
    }
    m_pending = TRUE;
    m_thread = std::thread([this, plan, arrived = std::move(arrived)] { Run(plan, arrived); });
    return TRUE;
}

void SyncBurst::Run(BurstPlan plan, const std::function<void()>& arrived)
{
    const auto started = std::chrono::steady_clock::now();
    unsigned sent = 0;
    unsigned last = 0;
    for (unsigned i = 0; i < plan.queries && !m_abandon; ++i) {
        // A query to as many addresses as the last would pass the bound.
        if (i > 0 && sent + last > plan.packets) {
            // With a bound of 8 and 3 packets a query, the third is not sent, as 6 + 3 > 8. The
            // first goes out whatever the bound.
            break;
        }
        if (i > 0) {
            std::unique_lock<std::mutex> lock(m_mutex);
            // Due times count from the burst's start, so slow answers do not add up: with a
            // spacing of 2 s the third query is due at 4 s, or at once if that has passed.
            m_changed.wait_until(lock, started + plan.spacing * i, [this] { return m_abandon.load(); });
            if (m_abandon) {
                break;
            }
        }
        const ClockReadings before = m_readings();
        const Measurement measured = m_source.Measure(m_abandon);
        if (m_abandon) {
            break;
        }
        const SyncSample sample{measured, m_readings(), before};
        sent += measured.packets;
        last = measured.packets;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_samples.push_back(sample);
            m_answered = m_answered || measured.result == Measurement::Result::kAnswered;
        }
        m_changed.notify_all();
        arrived();
        if (EndsBurst(measured)) {
            break;
        }
    }
    if (m_abandon) {
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_ended = true;
    }
    m_changed.notify_all();
    arrived();
}

SyncBurst::Taken SyncBurst::Take()
{
    Taken taken;
    const std::lock_guard<std::mutex> lock(m_mutex);
    taken.samples.swap(m_samples);
    // m_ended stays set until the next Start; m_pending keeps the end from being reported twice.
    if (m_ended && m_pending) {
        taken.ended = true;
        m_pending = FALSE;
    }
    return taken;
}

void SyncBurst::WaitForAnswer(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait_until(lock, deadline, [this] { return m_answered || m_ended; });
}

void SyncBurst::Stop()
{
    {
        // Under the lock, so that a wait between queries cannot miss it.
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_abandon = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_samples.clear();
    m_pending = FALSE;
}

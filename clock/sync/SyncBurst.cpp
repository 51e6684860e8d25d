/*
 * Runs one burst of queries on a worker thread and passes its samples through m_inbox, which both
 * sides touch only under m_mutex. Start opens the inbox and launches Run, which puts each sample
 * in, wakes waiters, and calls m_told at the first answer and at the end. Stop sets m_abandon,
 * joins the thread and drops what is left, after which Start can be called again.
 */
#include "clock/sync/SyncBurst.h"

SyncBurst::SyncBurst(OffsetSource& source, std::function<ClockReadings()> readings,
                     std::function<void()> told)
    : m_source(source), m_readings(std::move(readings)), m_told(std::move(told))
{
}

bool SyncBurst::Start(const BurstPlan& plan)
{
    if (Pending()) {
        return false;
    }
    if (m_thread.joinable()) {
        m_thread.join();  // the previous one, already ended
    }
    m_abandon = false;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_inbox.Open();
    }
    m_thread = std::thread([this, plan] { Run(plan); });
    return true;
}

template <typename Done>
void SyncBurst::WaitUntil(std::unique_lock<std::mutex>& lock, std::chrono::nanoseconds deadline,
                          Done done)
{
    for (;;) {
        // The condition variable may not keep time with the awake clock, so what is left is worked
        // out afresh after each wait.
        const std::chrono::nanoseconds left = deadline - m_readings().steady.awake;
        if (done() || left.count() <= 0) {
            return;
        }
        m_changed.wait_for(lock, left, done);
    }
}

void SyncBurst::Run(BurstPlan plan)
{
    const std::chrono::nanoseconds started = m_readings().steady.awake;
    BurstQueries queries(plan);
    bool answerTold = false;
    for (unsigned i = 0; queries.MayAsk() && !m_abandon; ++i) {
        if (i > 0) {
            std::unique_lock<std::mutex> lock(m_mutex);
            // Counted from the burst's start, not from the last answer: with a spacing of 2 s the
            // fourth query is due at 6 s, and one whose time has already passed goes out at once.
            WaitUntil(lock, started + plan.spacing * i, [this] { return m_abandon.load(); });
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
        queries.Asked(measured);
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_inbox.Put(sample);
        }
        m_changed.notify_all();
        // The first answer may carry all the drift since the last sync: it
        // is told at once. The later ones refine it and wait to be taken.
        if (!answerTold && measured.result == Measurement::Result::kAnswered) {
            answerTold = true;
            // Called with m_mutex free, so that the callback can call Take without a deadlock.
            m_told();
        }
    }
    // An abandoned burst records no end and tells nobody; Stop empties the inbox itself.
    if (m_abandon) {
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_inbox.End();
    }
    m_changed.notify_all();
    m_told();
}

bool SyncBurst::Pending() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_inbox.Pending();
}

BurstTaken SyncBurst::Take()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_inbox.Take();
}

bool SyncBurst::Untaken()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_inbox.Untaken();
}

void SyncBurst::WaitForAnswer(std::chrono::nanoseconds limit)
{
    const std::chrono::nanoseconds deadline = m_readings().steady.awake + limit;
    std::unique_lock<std::mutex> lock(m_mutex);
    WaitUntil(lock, deadline, [this] { return m_inbox.AnswerOrEnd(); });
}

void SyncBurst::Stop()
{
    {
        // Under the lock, so that a wait between queries cannot miss it.
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_abandon = true;
    }
    m_changed.notify_all();
    // Joined with m_mutex free, since Run may need it to finish, and before Drop, so that no late
    // sample lands in the emptied inbox.
    if (m_thread.joinable()) {
        m_thread.join();
    }
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_inbox.Drop();
}

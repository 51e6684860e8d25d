#include "clock/sync/SyncDriver.h"

#include <algorithm>

SyncDriver::SyncDriver(SyncEngine& engine, std::vector<BurstControl*> bursts, SyncTimers& timers,
                       BurstPlan plan, std::function<ClockReadings()> readings,
                       std::function<void(std::size_t)> noSuchHost)
    : m_engine(engine),
      m_bursts(std::move(bursts)),
      m_timers(timers),
      m_plan(plan),
      m_readings(std::move(readings)),
      m_noSuchHost(std::move(noSuchHost))
{
}

void SyncDriver::StartUp(std::chrono::nanoseconds wait, const std::function<bool()>& giveUp)
{
    SyncAll();
    const std::chrono::nanoseconds started = m_readings().steady.awake;
    const auto givenUp = [&giveUp] { return giveUp && giveUp(); };
    for (std::size_t source = 0; source < m_bursts.size() && !givenUp(); ++source) {
        while (!m_engine.Heard(source) && m_bursts[source]->Pending() && !givenUp()) {
            const std::chrono::nanoseconds left = wait - (m_readings().steady.awake - started);
            if (left.count() <= 0) {
                break;
            }
            m_bursts[source]->WaitForAnswer(
                giveUp ? std::min<std::chrono::nanoseconds>(left, kGiveUpLatency) : left);
            TakeSamples(source);
        }
    }
    for (std::size_t source = 0; source < m_bursts.size(); ++source) {
        TakeSamples(source);
    }
}

void SyncDriver::SyncAll()
{
    for (std::size_t source = 0; source < m_bursts.size(); ++source) {
        Sync(source);
    }
}

SyncDriver::Tick SyncDriver::OnTick(std::chrono::nanoseconds lead)
{
    // A burst's later answers count from the tick after they came, rather
    // than each waking the loop.
    for (std::size_t source = 0; source < m_bursts.size(); ++source) {
        if (m_bursts[source]->Untaken()) {
            TakeSamples(source);
        }
    }
    Tick tick;
    tick.now = m_readings();
    static_cast<SyncEngine::Tick&>(tick) = m_engine.OnTick(tick.now, lead);
    if (tick.seen.syncNow) {
        SyncAll();
    }
    return tick;
}

SyncDriver::Told SyncDriver::OnBurstTold(std::size_t source)
{
    return TakeSamples(source);
}

void SyncDriver::OnSyncDue(std::size_t source)
{
    // Once: the next is armed when the sync it starts ends.
    m_timers.Cancel(source);
    Sync(source);
}

bool SyncDriver::Pending() const
{
    return std::any_of(m_bursts.begin(), m_bursts.end(),
                       [](const BurstControl* burst) { return burst->Pending(); });
}

void SyncDriver::Sync(std::size_t source)
{
    BurstControl& burst = *m_bursts[source];
    const SyncEngine::SyncStart start =
        m_engine.RequestSync(source, m_readings().steady, burst.Pending(), m_plan.packets);
    switch (start.kind) {
    case SyncEngine::SyncStart::Kind::kLater:
    case SyncEngine::SyncStart::Kind::kNever:
        return;
    case SyncEngine::SyncStart::Kind::kWait:
        // The server has had its share: the sync waits for the next request
        // it may send. The wait is whole milliseconds rounded down, so one
        // more lets that request fit.
        m_timers.Arm(source, start.wait + std::chrono::milliseconds(1));
        return;
    case SyncEngine::SyncStart::Kind::kStart:
        break;
    }
    // A sync started for a step or a resume replaces the one that was due.
    m_timers.Cancel(source);
    BurstPlan plan = m_plan;
    plan.packets = start.packets;
    burst.Start(plan);
}

SyncDriver::Told SyncDriver::TakeSamples(std::size_t source)
{
    const BurstTaken taken = m_bursts[source]->Take();
    const SyncEngine::Progress progress =
        m_engine.Take(source, taken.samples, taken.ended, m_readings());
    if (m_watcher) {
        m_watcher(source, taken, progress);
    }
    if (!progress.ended) {
        return Told{progress.faceFollows, false};
    }
    if (progress.noSuchHostFirst && m_noSuchHost) {
        m_noSuchHost(source);
    }
    // Again from the end of this sync; a failure keeps the offset in force.
    m_timers.Arm(source, progress.next);
    if (progress.syncAgain) {
        Sync(source);
    }
    return Told{progress.faceFollows, true};
}

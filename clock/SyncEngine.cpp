/*
 * Decides what the face shows and when the server is asked, working only on the readings and
 * samples passed in. OnTick plans the shown second; RequestSync answers whether a burst may start;
 * Take feeds the burst's samples to m_keeper and closes the sync when the burst has ended. An
 * applied answer is only flagged in Take, and the next OnTick writes it into the sync text, so
 * that the line carries the first second shown with the new offset.
 */
#include "clock/SyncEngine.h"

#include <algorithm>

SyncEngine::SyncEngine(std::chrono::milliseconds period, ZoneSource zone, bool daylightSaving,
                       bool followDrift)
    : m_keeper(period, followDrift), m_zone(std::move(zone)), m_daylightSaving(daylightSaving)
{
}

std::int64_t SyncEngine::ZoneBiasAt(const CNtpTime& corrected)
{
    // The wall clock's bias can change at any second, so it is looked up on each call; the
    // standard bias below is read once and then kept for the engine's life.
    if (m_daylightSaving) {
        return std::int64_t{m_zone.biasMinutesAt(corrected.UnixSeconds())} * 60;
    }
    if (!m_standardBias) {
        m_standardBias = std::int64_t{m_zone.standardBiasMinutesAt(corrected.UnixSeconds())} * 60;
    }
    return *m_standardBias;
}

LocalTimeValue SyncEngine::ShownSecond(const ClockReadings& now)
{
    const CNtpTime corrected = m_keeper.Corrected(now.utc);
    return CorrectedLocalTime(corrected, 0.0, ZoneBiasAt(corrected));
}

SyncEngine::Tick SyncEngine::OnTick(const ClockReadings& now)
{
    Tick tick;
    tick.seen = m_keeper.Observe(now);
    const CNtpTime corrected = m_keeper.Corrected(now.utc);
    // PlanTick gets the second shown by the tick before, so m_lastShown is replaced only
    // afterwards.
    tick.plan = PlanTick(corrected, ZoneBiasAt(corrected), m_lastShown);
    m_lastShown = tick.plan.second;
    if (m_answerUntold) {
        // Its time is that of this tick, the first to show it.
        m_lastAnswer = LastAnswer{tick.plan.second, m_keeper.Offset(now.utc)};
        m_lastFailed.reset();
        m_answerUntold = false;
        UpdateSyncText(tick.plan.second);
    } else if (tick.plan.date != m_date) {
        // A line of yesterday's now carries its date.
        UpdateSyncText(tick.plan.second);
    }
    m_date = tick.plan.date;
    return tick;
}

SyncEngine::SyncStart SyncEngine::RequestSync(const SteadyReadings& now, bool burstPending,
                                              unsigned burstPackets)
{
    SyncStart start;
    if (burstPending) {
        // After the pending one: its answers may predate what asked for this.
        m_syncWanted = true;
        start.kind = SyncStart::Kind::kLater;
        return start;
    }
    // This request now stands for the postponed one, whatever its outcome.
    m_syncWanted = false;
    if (!m_keeper.MaySync()) {
        return start;
    }
    const TimeKeeper::RequestAllowance allowed = m_keeper.AllowedRequests(now);
    if (allowed.requests == 0) {
        start.kind = SyncStart::Kind::kWait;
        start.wait = allowed.wait;
        return start;
    }
    start.kind = SyncStart::Kind::kStart;
    // The smaller limit wins: a burst of 8 with 5 requests allowed sends 5. BeginSync is reached
    // only here, so a refused or waiting request opens no sync.
    start.packets = std::min(burstPackets, allowed.requests);
    m_keeper.BeginSync();
    return start;
}

SyncEngine::Progress SyncEngine::Take(const std::vector<SyncSample>& samples, bool ended,
                                      const ClockReadings& now)
{
    Progress progress;
    bool applied = false;
    for (const SyncSample& sample : samples) {
        // Take stands on the left of || so that it runs for each sample; the other way round, the
        // first applied one would skip the rest.
        applied = m_keeper.Take(sample, now).applied || applied;
    }
    progress.newOffset = applied;
    // The line tells a sync's first answer at once, and what the rest of
    // its burst refined when it ends: a visible tip changes twice a sync.
    if (applied && !m_syncAnswered) {
        m_answerUntold = true;
        m_syncAnswered = true;
    } else if (applied) {
        m_refinedUntold = true;
    }
    progress.faceFollows = applied;
    if (!ended) {
        return progress;
    }
    progress.ended = true;
    // If three calls each apply an answer, the first is told on the next tick, and the other two
    // wait here for the end and are told together.
    if (m_refinedUntold) {
        m_answerUntold = true;
        progress.faceFollows = true;  // the line follows now
    }
    m_refinedUntold = false;
    m_syncAnswered = false;
    progress.next = m_keeper.EndSync();
    const LocalTimeValue shown = ShownSecond(now);
    if (m_keeper.LastFailure() == SyncFailure::kNone) {
        m_lastFailed.reset();
    } else {
        m_lastFailed = FailedSync{shown, m_keeper.LastFailure()};
    }
    // Reported once in the engine's life, even if later syncs fail the same way.
    if (m_keeper.LastFailure() == SyncFailure::kNoSuchHost && !m_toldNoSuchHost) {
        progress.noSuchHostFirst = true;
        m_toldNoSuchHost = true;
    }
    UpdateSyncText(shown);
    // m_syncWanted stays set until the caller makes the new request, which clears it.
    progress.syncAgain = m_syncWanted;
    return progress;
}

void SyncEngine::UpdateSyncText(LocalTimeValue now)
{
    m_syncText = SyncStatusText(m_lastAnswer, now);
    // The stop notice takes the place of a failure line, so at most one line follows the status.
    if (!m_keeper.MaySync()) {
        m_syncText += "\n" + ServerStoppedText(m_keeper.StopCode());
    } else if (m_lastFailed) {
        m_syncText += "\n" + SyncFailureText(*m_lastFailed, now);
    }
}

#include "clock/sync/SyncEngine.h"

#include <algorithm>

ZoneSource UtcZone()
{
    const auto utc = [](std::int64_t) { return std::int32_t{0}; };
    return ZoneSource{utc, utc};
}

SyncEngine::SyncEngine(std::chrono::milliseconds period, ZoneSource zone, bool daylightSaving,
                       std::vector<std::string> sourceNames, bool followDrift)
    : m_zone(std::move(zone)), m_daylightSaving(daylightSaving)
{
    m_sources.reserve(sourceNames.size());
    for (std::string& name : sourceNames) {
        m_sources.emplace_back(period, followDrift, std::move(name));
    }
}

void SyncEngine::SetDaylightSaving(bool daylightSaving)
{
    m_daylightSaving = daylightSaving;
    m_standardTimeNote.clear();
    m_noteMinute.reset();
}

std::int64_t SyncEngine::ZoneBiasAt(const CNtpTime& corrected)
{
    if (m_daylightSaving) {
        return std::int64_t{m_zone.biasMinutesAt(corrected.UnixSeconds())} * 60;
    }
    if (!m_standardBias) {
        m_standardBias = std::int64_t{m_zone.standardBiasMinutesAt(corrected.UnixSeconds())} * 60;
    }
    return *m_standardBias;
}

double SyncEngine::Offset(const CNtpTime& utc) const
{
    if (m_held) {
        return m_held->Offset(utc);
    }
    return m_chosen ? m_sources[*m_chosen].keeper.Offset(utc) : 0.0;
}

LocalTimeValue SyncEngine::ShownSecond(const ClockReadings& now)
{
    const CNtpTime corrected = now.utc.Plus(Offset(now.utc));
    return CorrectedLocalTime(corrected, 0.0, ZoneBiasAt(corrected));
}

bool SyncEngine::Choose(const ClockReadings& now, const TimeKeeper* before, bool startUpOver)
{
    const CNtpTime& utc = now.utc;
    const bool starting = !m_lastShown;
    const bool waiting =
        std::any_of(m_sources.begin(), m_sources.end(), [starting](const Source& source) {
            return (source.syncing && !source.heard) || (starting && !source.Heard());
        });
    // Weighed at the newest answer of those that count: the machine's
    // drift since then moves them all alike.
    std::optional<CNtpTime> newest;
    std::size_t answered = 0;
    for (const Source& source : m_sources) {
        if (!source.keeper.CountsAt(now.steady)) {
            continue;
        }
        ++answered;
        const std::optional<CNtpTime> at = source.keeper.AnsweredAt();
        if (!newest || at->Diff(*newest) > 0.0) {
            newest = at;
        }
    }
    std::vector<std::optional<SourceInterval>> intervals;
    intervals.reserve(m_sources.size());
    for (const Source& source : m_sources) {
        intervals.push_back(source.keeper.Interval(newest.value_or(utc)));
    }
    const SourceChoice choice = SelectSource(intervals, answered);
    if (waiting && !startUpOver) {
        // A new answer of the face's source counts where the answers in
        // already vet it; else it waits for those still to come, and the
        // face keeps the rules it had.
        const bool vetted = m_chosen && choice.Majority() && intervals[*m_chosen]
            && std::find(choice.falsetickers.begin(), choice.falsetickers.end(), *m_chosen)
                == choice.falsetickers.end();
        if (vetted && m_held) {
            m_choice = choice;
            m_held.reset();
            return true;
        }
        if (before != nullptr && !m_held && !vetted) {
            m_held.emplace(*before);
        }
        return false;
    }
    m_choice = choice;
    if (!m_choice.Majority()) {
        // A split, or too few answers to choose: the face keeps what it had
        // at the last choice. (With one or none answered there is nothing
        // to choose between, and the face goes on with its source.)
        if (m_choice.answered > 1 && m_chosen && !m_held) {
            m_held.emplace(before != nullptr ? *before : m_sources[*m_chosen].keeper);
        }
        return false;
    }
    const bool held = m_held.has_value();
    m_held.reset();
    if (m_choice.chosen == m_chosen && !held) {
        return false;
    }
    m_chosen = m_choice.chosen;
    return true;
}

SyncEngine::Tick SyncEngine::OnTick(const ClockReadings& now, std::chrono::nanoseconds lead)
{
    Tick tick;
    for (Source& source : m_sources) {
        // Each source's answers on the scale of now; they see the same
        // clocks, so a step or resume one sees, the others see too (or saw
        // first, when taking an answer).
        const TimeKeeper::Observation seen = source.keeper.Observe(now);
        if (m_held && &source == &m_sources[*m_chosen]) {
            m_held->Observe(now);
        }
        if (seen.stepped && !tick.seen.stepped) {
            tick.seen.stepped = true;
            tick.seen.step = seen.step;
            tick.seen.slewing = seen.slewing;
        }
        tick.seen.resumed = tick.seen.resumed || seen.resumed;
        tick.seen.syncNow = tick.seen.syncNow || seen.syncNow;
    }
    if (!m_lastShown && Choose(now, nullptr, true)) {
        // The start-up's wait ended before every source was heard.
        m_answerUntold = true;
    }
    const CNtpTime corrected =
        now.utc.Plus(Offset(now.utc) + std::chrono::duration<double>(lead).count());
    const std::int64_t bias = ZoneBiasAt(corrected);
    tick.plan = PlanTick(corrected, bias, m_lastShown);
    // Daylight saving begins and ends on a minute: looked up once a minute.
    const LocalTimeValue minute = tick.plan.second / 60;
    if (!m_daylightSaving && minute != m_noteMinute) {
        m_noteMinute = minute;
        const std::int32_t standard = static_cast<std::int32_t>(bias / 60);
        m_standardTimeNote = m_zone.biasMinutesAt(corrected.UnixSeconds()) != standard
            ? StandardTimeText(standard)
            : std::string();
    }
    m_lastShown = tick.plan.second;
    if (m_answerUntold) {
        // Its time is that of this tick, the first to show it.
        m_lastAnswer = LastAnswer{tick.plan.second, Offset(now.utc),
                                  m_chosen && m_sources[*m_chosen].authenticated};
        m_answerUntold = false;
        UpdateSyncText(tick.plan.second);
    } else if (tick.plan.newDay) {
        // A line of yesterday's now carries its date.
        UpdateSyncText(tick.plan.second);
    }
    return tick;
}

SyncEngine::SyncStart SyncEngine::RequestSync(std::size_t index, const SteadyReadings& now,
                                              bool burstPending, unsigned burstPackets)
{
    Source& source = m_sources[index];
    SyncStart start;
    if (burstPending) {
        // After the pending one: its answers may predate what asked for this.
        source.syncWanted = true;
        start.kind = SyncStart::Kind::kLater;
        return start;
    }
    source.syncWanted = false;
    if (!source.keeper.MaySync()) {
        return start;
    }
    const TimeKeeper::RequestAllowance allowed = source.keeper.AllowedRequests(now);
    if (allowed.requests == 0) {
        start.kind = SyncStart::Kind::kWait;
        start.wait = allowed.wait;
        return start;
    }
    start.kind = SyncStart::Kind::kStart;
    start.packets = std::min(burstPackets, allowed.requests);
    source.keeper.BeginSync();
    source.syncing = true;
    source.heard = false;
    return start;
}

SyncEngine::Progress SyncEngine::Take(std::size_t index, const std::vector<SyncSample>& samples,
                                      bool ended, const ClockReadings& now)
{
    Source& source = m_sources[index];
    Progress progress;
    // The face's source as it was, should its answers split the sources.
    std::optional<TimeKeeper> before;
    if (m_sources.size() > 1 && m_chosen == index && !m_held) {
        before.emplace(source.keeper);
    }
    for (const SyncSample& sample : samples) {
        progress.newOffset = source.keeper.Take(sample, now).applied || progress.newOffset;
        if (sample.measured.result == Measurement::Result::kAnswered) {
            source.authenticated = sample.measured.authenticated;
        }
    }
    // A step that an answer showed first moves every source's answers,
    // and what the face holds, onto now's scale before they are weighed.
    for (Source& each : m_sources) {
        each.keeper.FollowStepTo(now);
    }
    if (before) {
        before->FollowStepTo(now);
    }
    if (m_held) {
        m_held->FollowStepTo(now);
    }
    bool faceMoved = false;
    if (progress.newOffset) {
        source.heard = true;
        source.lastFailed.reset();
        faceMoved = Choose(now, before ? &*before : nullptr) || (m_chosen == index && !m_held);
    }
    // The line tells the face's first new offset of a sync at once, and
    // what the rest of its burst refined when it ends: a visible tip
    // changes twice a sync.
    if (faceMoved && !source.syncAnswered) {
        m_answerUntold = true;
        source.syncAnswered = true;
    } else if (faceMoved) {
        source.refinedUntold = true;
    }
    progress.faceFollows = faceMoved;
    if (!ended) {
        return progress;
    }
    progress.ended = true;
    if (source.refinedUntold) {
        m_answerUntold = true;
        progress.faceFollows = true;  // the line follows now
    }
    source.refinedUntold = false;
    source.syncAnswered = false;
    source.syncing = false;
    source.firstSyncEnded = true;
    progress.next = source.keeper.EndSync();
    // A source whose sync failed is left out, and the drift fitted at the
    // end moves the intervals: the choice is made again.
    if (Choose(now)) {
        m_answerUntold = true;
        progress.faceFollows = true;
    }
    const LocalTimeValue shown = ShownSecond(now);
    const SyncFailure failure = source.keeper.LastFailure();
    if (failure == SyncFailure::kNone) {
        source.lastFailed.reset();
    } else {
        source.lastFailed = FailedSync{shown, failure};
    }
    if (failure == SyncFailure::kNoSuchHost && !source.toldNoSuchHost) {
        progress.noSuchHostFirst = true;
        source.toldNoSuchHost = true;
    }
    UpdateSyncText(shown);
    progress.syncAgain = source.syncWanted;
    return progress;
}

std::string SyncEngine::Named(const Source& source) const
{
    return m_sources.size() > 1 ? " (" + source.name + ")" : std::string();
}

void SyncEngine::UpdateSyncText(LocalTimeValue now)
{
    m_syncText = SyncStatusText(m_lastAnswer, now);
    for (const Source& source : m_sources) {
        if (!source.keeper.MaySync()) {
            m_syncText += "\n" + ServerStoppedText(source.keeper.StopCode()) + Named(source);
        } else if (source.lastFailed) {
            // NTS's failures name their source, which gives no time.
            m_syncText += "\n" + SyncFailureText(*source.lastFailed, now)
                + (IsNtsFailure(source.lastFailed->why) ? " (" + source.name + ")"
                                                        : Named(source));
        }
    }
    if (m_choice.answered > 1 && m_choice.verdict == SourceChoice::Verdict::kSplit) {
        m_syncText += "\n" + NoMajorityText();
    } else if (m_choice.answered > 1 && m_choice.verdict == SourceChoice::Verdict::kTooFew) {
        m_syncText += "\n" + TooFewAnswersText();
    }
    for (const std::size_t falseticker : m_choice.falsetickers) {
        m_syncText += "\n" + FalsetickerText(m_sources[falseticker].name);
    }
}

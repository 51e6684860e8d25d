#include "clock/sync/TimeKeeper.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "clock/sync/DriftFit.h"
#include "time/SntpPacket.h"

using namespace timekeeping;

namespace {

constexpr double kUnbounded = std::numeric_limits<double>::infinity();

double Seconds(std::chrono::nanoseconds span)
{
    return std::chrono::duration<double>(span).count();
}

// How far UTC may move against the steady clock over passed seconds
// without having been set.
double StepThreshold(double passed)
{
    return kStepThresholdSeconds + kSlewAllowance * std::fabs(passed);
}

// How far UTC moved against the steady clock between two readings, in
// either order.
double MoveBetween(const ClockReadings& earlier, const ClockReadings& later)
{
    return later.utc.Diff(earlier.utc) - Seconds(later.steady.sinceBoot - earlier.steady.sinceBoot);
}

// How far UTC was set between two readings: 0 when it only ran (or slewed),
// or when the readings' own uncertainty could explain the move.
double StepBetween(const ClockReadings& earlier, const ClockReadings& later)
{
    const double passed = Seconds(later.steady.sinceBoot - earlier.steady.sinceBoot);
    const double moved = later.utc.Diff(earlier.utc) - passed;
    const double uncertainty = Seconds(earlier.uncertainty + later.uncertainty);
    return std::fabs(moved) > StepThreshold(passed) + uncertainty ? moved : 0.0;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// Keeps the last kRecentSyncs values.
template <typename Value>
void KeepRecent(std::deque<Value>& recent, const Value& value)
{
    recent.push_back(value);
    if (recent.size() > kRecentSyncs) {
        recent.pop_front();
    }
}

// Whether two answers of one burst can both be right: the true offset lies
// within half an answer's round trip of its offset, whatever the path's
// asymmetry, and the system clock drifts at most kMaxRate between them.
bool Agree(double offsetA, double delayA, const CNtpTime& atA, double offsetB, double delayB,
           const CNtpTime& atB)
{
    return std::fabs(offsetA - offsetB) <= (delayA + delayB) / 2.0
        + kMaxRate * std::fabs(atA.Diff(atB)) + 2.0 * kAnswerErrorFloorSeconds;
}

// value where the error cannot explain it, 0 where it can.
double Significant(double value, double bound)
{
    return std::fabs(value) > bound ? value : 0.0;
}

}  // namespace

TimeKeeper::TimeKeeper(std::chrono::milliseconds period, bool followDrift)
    : m_followDrift(followDrift), m_basePeriod(period), m_period(period)
{
}

TimeKeeper::Observation TimeKeeper::Observe(const ClockReadings& now)
{
    Observation seen;
    if (m_lastTick) {
        const double passed = Seconds(now.steady.sinceBoot - m_lastTick->steady.sinceBoot);
        const double awake = Seconds(now.steady.awake - m_lastTick->steady.awake);
        seen.resumed = passed - awake > kSuspendThresholdSeconds;
        seen.step = StepBetween(*m_lastTick, now);
        // A slew under way goes on below the step threshold too, to its
        // end: each piece of it the same way beyond kSlewFloorSeconds is
        // kept off the face.
        const double moved = MoveBetween(*m_lastTick, now);
        const double noise = kSlewAllowance * std::fabs(passed) + kSlewFloorSeconds
            + Seconds(now.uncertainty + m_lastTick->uncertainty);
        if (seen.step == 0.0 && moved * m_slewRate > 0.0 && std::fabs(moved) > noise) {
            seen.step = moved;
        }
        seen.stepped = seen.step != 0.0;
        const double rate = passed > 0.0 ? seen.step / passed : 0.0;
        const bool slewRate = seen.stepped && std::fabs(rate) <= kMaxSlewRate;
        seen.slewing = slewRate && rate * m_slewRate > 0.0;
        m_slewRate = slewRate ? rate : 0.0;
        // A slew's first piece may have begun below the step threshold in
        // the tick before it was seen, and its last may end below the
        // slew's floor: unseen, and the answers before either are off by it.
        if (seen.slewing != m_slewUnderWay) {
            ForgetAcrossUnseenMove();
        }
        m_slewUnderWay = seen.slewing;
    }
    if (seen.stepped) {
        MoveToNewScale(seen.step, now);
        seen.syncNow = !seen.slewing;
    }
    m_lastTick = now;
    if (seen.resumed) {
        // The time of a clock that was suspended is not to be trusted, nor
        // is a slope across the suspend; the rate of its oscillator stays,
        // as do the slopes before it. A sync under way chooses among its
        // answers from after it.
        ForgetAcrossUnseenMove();
        if (m_estimate) {
            m_estimate->stale = true;
        }
        m_latestBest.reset();
        ++m_stretch;
        m_retry = kFirstRetry;
        seen.syncNow = true;
    }
    return seen;
}

void TimeKeeper::FollowStepTo(const ClockReadings& now)
{
    if (!m_lastTick) {
        // Before the first tick, the first reading is what the next is
        // compared with.
        m_lastTick = now;
        return;
    }
    const double unseen = StepBetween(*m_lastTick, now);
    if (unseen != 0.0) {
        MoveToNewScale(unseen, now);
        m_lastTick = now;
    }
}

void TimeKeeper::ForgetAcrossUnseenMove()
{
    // The running sync's later answers choose among themselves, and any of
    // them replaces the one in force.
    m_syncAnswers.clear();
    if (m_estimate) {
        m_estimate->movedUnseen = true;
    }
}

void TimeKeeper::MoveToNewScale(double step, const ClockReadings& now)
{
    // A step sets the system clock's reading, not its oscillator: every
    // answer kept moves with it, and the rate fitted to them stays. One
    // taken since the last tick moves by the part of the move after it:
    // all of a step that came later, the rest of a slew.
    const std::chrono::nanoseconds lastTick = m_lastTick->steady.sinceBoot;
    const auto move = [step, &now, lastTick](Answer& answer) {
        const double by = answer.steady > lastTick
            ? now.utc.Diff(answer.utc) - Seconds(now.steady.sinceBoot - answer.steady)
            : step;
        answer.utc = answer.utc.Plus(by);
        answer.offset -= by;
    };
    if (m_estimate) {
        move(m_estimate->answer);
    }
    for (FittedSync& sync : m_fitted) {
        for (Answer& answer : sync.answers) {
            move(answer);
        }
    }
    for (Answer& answer : m_syncAnswers) {
        move(answer);
    }
    if (m_latestBest) {
        move(*m_latestBest);
    }
}

double TimeKeeper::Offset(const CNtpTime& utc) const
{
    if (!m_estimate) {
        return 0.0;
    }
    return m_estimate->answer.offset + m_rate * utc.Diff(m_estimate->answer.utc);
}

bool TimeKeeper::CountsAt(const SteadyReadings& now) const
{
    if (!m_estimate || m_stopped) {
        return false;
    }
    return m_lastFailure == SyncFailure::kNone || !m_silentSince
        || now.sinceBoot - *m_silentSince < 2 * m_period;
}

std::optional<SourceInterval> TimeKeeper::Interval(const CNtpTime& utc) const
{
    if (!m_estimate || m_estimate->stale || m_lastFailure != SyncFailure::kNone) {
        return std::nullopt;
    }
    const double drift = m_fitSpans ? kSourceDriftAllowance : kMaxRate;
    std::optional<SourceInterval> narrowest;
    const auto weigh = [&](const Answer& answer) {
        const double age = std::fabs(utc.Diff(answer.utc));
        if (!m_fitSpans && age > kFreshAnswerSeconds) {
            return;
        }
        // The stamps' own error too: a server on loopback answers in microseconds.
        const SourceInterval interval{answer.offset + m_rate * utc.Diff(answer.utc),
                                      answer.delay / 2.0 + answer.rootDistance
                                          + kAnswerErrorFloorSeconds + drift * age};
        if (!narrowest || interval.halfWidth < narrowest->halfWidth) {
            narrowest = interval;
        }
    };
    weigh(m_estimate->answer);
    if (m_latestBest) {
        weigh(*m_latestBest);
    }
    return narrowest;
}

std::optional<CNtpTime> TimeKeeper::AnsweredAt() const
{
    if (!m_estimate) {
        return std::nullopt;
    }
    const CNtpTime inForce = m_estimate->answer.utc;
    return m_latestBest && m_latestBest->utc.Diff(inForce) > 0.0 ? m_latestBest->utc : inForce;
}

TimeKeeper::RequestAllowance TimeKeeper::AllowedRequests(const SteadyReadings& now)
{
    // The minute and the hour as the server counts them: the boot-time
    // clock may run kMaxRate fast.
    const auto stretched = [](std::chrono::nanoseconds span) {
        return span + std::chrono::duration_cast<std::chrono::nanoseconds>(span * kMaxRate);
    };
    const std::chrono::nanoseconds hour = stretched(std::chrono::hours(1));
    const std::chrono::nanoseconds minute = stretched(std::chrono::minutes(1));
    while (!m_requests.empty() && now.sinceBoot - m_requests.front() >= hour) {
        m_requests.pop_front();
    }
    const auto sinceOneMinute =
        std::find_if(m_requests.begin(), m_requests.end(),
                     [&now, minute](std::chrono::nanoseconds at) { return now.sinceBoot - at < minute; });
    const auto inMinute = static_cast<unsigned>(m_requests.end() - sinceOneMinute);
    const auto inHour = static_cast<unsigned>(m_requests.size());
    RequestAllowance allowed;
    allowed.requests = std::min(kMaxRequestsPerMinute - std::min(inMinute, kMaxRequestsPerMinute),
                                kMaxRequestsPerHour - std::min(inHour, kMaxRequestsPerHour));
    if (allowed.requests == 0) {
        // Until the oldest request that holds a bound leaves its window.
        std::chrono::nanoseconds until{0};
        if (inMinute >= kMaxRequestsPerMinute) {
            until = std::max(until, *(m_requests.end() - kMaxRequestsPerMinute) + minute);
        }
        if (inHour >= kMaxRequestsPerHour) {
            until = std::max(until, *(m_requests.end() - kMaxRequestsPerHour) + hour);
        }
        allowed.wait = std::chrono::ceil<std::chrono::milliseconds>(until - now.sinceBoot);
    }
    return allowed;
}

void TimeKeeper::TakeOver(const Standing& standing)
{
    m_requests = standing.requests;
    m_stopped = standing.stopped;
    m_stopCode = standing.stopCode;
    m_period = std::max(m_period, standing.period);
}

void TimeKeeper::BeginSync()
{
    ++m_sync;
    m_syncAnswers.clear();
    m_syncOutcomes.clear();
    m_syncFirstSample.reset();
}

TimeKeeper::Verdict TimeKeeper::Take(const SyncSample& sample, const ClockReadings& now)
{
    Verdict verdict;
    const Measurement& measured = sample.measured;
    m_requests.insert(m_requests.end(), measured.packets, sample.at.steady.sinceBoot);
    if (!m_syncFirstSample) {
        m_syncFirstSample = sample.at.steady.sinceBoot;
    }
    verdict.endBurst = EndsBurst(measured);
    // What the server's word does beside the sync's failure (SyncFailureOf).
    if (measured.result == Measurement::Result::kKissOfDeath && IsStopKiss(measured.kissCode)) {
        m_stopped = true;
        m_stopCode = measured.kissCode;
    } else if (measured.result == Measurement::Result::kKissOfDeath
               && measured.kissCode == kKissRate) {
        m_period = std::min(m_period * 2, std::max(kLongestPeriod, m_basePeriod));
    }
    if (measured.result != Measurement::Result::kAnswered) {
        m_syncOutcomes.push_back(measured);
        return verdict;
    }
    if (sample.sent && StepBetween(*sample.sent, sample.at) != 0.0) {
        // Sent on one scale and received on another: its offset and delay
        // hold part of the step, and it counts as no answer.
        Measurement silence;
        silence.packets = measured.packets;
        m_syncOutcomes.push_back(silence);
        return verdict;
    }
    // On the scale of its own reading until a step moves it.
    Answer answer{sample.at.utc, measured.offset, measured.delay, measured.rootDistance,
                  sample.at.steady.sinceBoot};
    if (m_lastTick && answer.steady < m_lastTick->steady.sinceBoot
        && (m_slewRate != 0.0 || StepBetween(sample.at, *m_lastTick) != 0.0)) {
        // Measured before a tick that moved what was kept: by that move's
        // part after it.
        const double by = MoveBetween(sample.at, *m_lastTick);
        answer.utc = answer.utc.Plus(by);
        answer.offset -= by;
    }
    m_syncAnswers.push_back(answer);
    if (!m_lastTick) {
        m_lastTick = sample.at;  // the scale it is on, before the first tick
    }
    FollowStepTo(now);
    const std::optional<std::size_t> chosen = BurstChoice();
    if (chosen) {
        m_latestBest = m_syncAnswers[*chosen];
    }
    Replacement replacement = Replacement::kNo;
    if (chosen && m_estimate && m_estimate->sync == m_sync) {
        const Answer& shown = m_estimate->answer;
        const Answer& best = m_syncAnswers[*chosen];
        replacement = best.utc == shown.utc && best.offset == shown.offset ? Replacement::kNo
                                                                           : Replacement::kBetter;
    } else if (chosen) {
        replacement = Replaces(m_syncAnswers[*chosen], now.utc);
    }
    verdict.applied = replacement != Replacement::kNo;
    if (verdict.applied) {
        m_estimate = Estimate{m_syncAnswers[*chosen], false, false, m_sync};
    }
    if (replacement == Replacement::kContradicts) {
        // The answers of before are of a time scale that is no more.
        m_rate = 0.0;
        m_fitted.clear();
        m_fitSpans = false;
    }
    return verdict;
}

std::chrono::milliseconds TimeKeeper::EndSync()
{
    if (!m_syncAnswers.empty()) {
        std::vector<double> delays;
        for (const Answer& answer : m_syncAnswers) {
            delays.push_back(answer.delay);
        }
        const double least = *std::min_element(delays.begin(), delays.end());
        KeepRecent(m_recentLeastDelays, least);
        KeepRecent(m_recentMedianExcesses, Median(delays) - least);
        // Only a sync whose answer counted is fitted: one the offset in
        // force beat would weigh its larger errors into the rate.
        if (m_estimate && m_estimate->sync == m_sync) {
            // Those the answer that counted agrees with: a false one would
            // weigh in by its small delay.
            std::vector<Answer> agreeing;
            for (const Answer& answer : m_syncAnswers) {
                if (AnswersAgree(answer, m_estimate->answer)) {
                    agreeing.push_back(answer);
                }
            }
            KeepRecent(m_fitted, FittedSync{m_stretch, std::move(agreeing)});
        }
        m_syncAnswers.clear();
        FitRate();
        m_lastFailure = SyncFailure::kNone;
        m_silentSince.reset();
        m_retry.reset();
        return m_period;
    }
    m_lastFailure = SyncFailureOf(m_syncOutcomes);
    if (!m_silentSince && m_syncFirstSample) {
        m_silentSince = m_syncFirstSample;
    }
    if (m_lastFailure == SyncFailure::kSlowedDown || m_stopped) {
        m_retry.reset();
        return m_period;
    }
    // Silence, a name not found, a server starting (INIT and the like), a
    // failed key exchange: asked again soon, not a period later.
    const std::chrono::milliseconds retry = m_retry.value_or(kFirstRetry);
    m_retry = std::min(retry * 2, m_period);
    return retry;
}

bool TimeKeeper::AnswersAgree(const Answer& a, const Answer& b)
{
    return Agree(a.offset, a.delay, a.utc, b.offset, b.delay, b.utc);
}

std::optional<std::size_t> TimeKeeper::BurstChoice() const
{
    const std::vector<Answer>& answers = m_syncAnswers;
    const std::size_t count = answers.size();
    std::vector<std::size_t> candidates;
    // The server stepped: a tail of two or more answers that agree with one
    // another and with none before them.
    for (std::size_t first = 1; first + 2 <= count && candidates.empty(); ++first) {
        bool split = true;
        for (std::size_t i = 0; i < count && split; ++i) {
            for (std::size_t j = std::max(first, i + 1); j < count && split; ++j) {
                split = AnswersAgree(answers[i], answers[j]) == (i >= first);
            }
        }
        for (std::size_t i = first; split && i < count; ++i) {
            candidates.push_back(i);
        }
    }
    // Else the answers that agree with at least half of the others: one
    // that the rest contradict is dropped, whatever its delay.
    if (candidates.empty()) {
        for (std::size_t i = 0; i < count; ++i) {
            std::size_t agreeing = 0;
            for (std::size_t j = 0; j < count; ++j) {
                agreeing += j != i && AnswersAgree(answers[i], answers[j]) ? 1 : 0;
            }
            if (2 * agreeing >= count - 1) {
                candidates.push_back(i);
            }
        }
    }
    if (candidates.empty()) {
        return std::nullopt;  // nothing agrees: what is shown stays
    }
    // Of those, the least delay; the earliest of equal ones.
    return *std::min_element(candidates.begin(), candidates.end(),
                             [&answers](std::size_t a, std::size_t b) {
                                 return answers[a].delay < answers[b].delay;
                             });
}

double TimeKeeper::LeastRecentDelay() const
{
    double least = kUnbounded;
    for (const Answer& answer : m_syncAnswers) {
        least = std::min(least, answer.delay);
    }
    for (const double delay : m_recentLeastDelays) {
        least = std::min(least, delay);
    }
    return least;
}

double TimeKeeper::ErrorOf(const Answer& answer) const
{
    const double least = LeastRecentDelay();
    const double excess = std::isfinite(least) ? std::max(0.0, answer.delay - least) : 0.0;
    return excess / 2.0 + kAnswerErrorFloorSeconds;
}

double TimeKeeper::ErrorAt(const Estimate& estimate, const CNtpTime& utc, double drift) const
{
    if (estimate.stale) {
        return kUnbounded;
    }
    return ErrorOf(estimate.answer) + drift * std::fabs(utc.Diff(estimate.answer.utc));
}

TimeKeeper::Replacement TimeKeeper::Replaces(const Answer& answer, const CNtpTime& now) const
{
    if (!m_estimate || m_estimate->stale || m_estimate->movedUnseen) {
        return Replacement::kBetter;
    }
    const double mine = ErrorOf(answer);
    // Both cannot be right within their errors, even at a large drift:
    // the old one is wrong (the server's time moved, or the clock was set
    // unseen).
    const double apart = std::fabs(answer.offset - Offset(answer.utc));
    const double drift = m_fitSpans ? kPlausibleDrift : kMaxRate;
    if (apart > mine + ErrorAt(*m_estimate, now, drift)) {
        return Replacement::kContradicts;
    }
    return mine <= ErrorAt(*m_estimate, now, kDriftAllowance) ? Replacement::kBetter
                                                               : Replacement::kNo;
}

void TimeKeeper::FitRate()
{
    // A least-squares line through the answers, each weighted by its error:
    // the part its delay over the least shows, and a share of the path's
    // spread of delays, which the least delay does not. A slow answer
    // weighs little, so one far off moves the line little. Each stretch
    // between suspends has a line of its own at the common slope. A fixed
    // asymmetry of the path cancels.
    const double noise =
        Median({m_recentMedianExcesses.begin(), m_recentMedianExcesses.end()});
    std::vector<FitStretch> stretches;
    for (std::size_t first = 0; first < m_fitted.size();) {
        std::size_t end = first + 1;
        while (end < m_fitted.size() && m_fitted[end].stretch == m_fitted[first].stretch) {
            ++end;
        }
        // Seconds from the stretch's first answer; one that does not span
        // kFitSpanSeconds yet tells no rate.
        const CNtpTime origin = m_fitted[first].answers.front().utc;
        if (m_fitted[end - 1].answers.front().utc.Diff(origin) >= kFitSpanSeconds) {
            FitStretch& stretch = stretches.emplace_back();
            for (std::size_t sync = first; sync < end; ++sync) {
                for (const Answer& answer : m_fitted[sync].answers) {
                    stretch.push_back(FitPoint{answer.utc.Diff(origin), answer.offset,
                                               ErrorOf(answer) + kMedianExcessShare * noise});
                }
            }
        }
        first = end;
    }
    const std::optional<FittedSlope> fitted = FitSlope(stretches);
    m_fitSpans = fitted.has_value();
    if (!fitted || !m_followDrift) {
        return;  // the rate in force stays until answers are far enough apart
    }
    m_rate = std::clamp(Significant(fitted->slope, kRateSignificance * fitted->standardError),
                        -kMaxRate, kMaxRate);
}

// TimeKeeper: what the clock shows is the system's UTC clock corrected by
// the time server's answers. It chooses among the answers of each sync's
// burst, keeps steps of the system clock off the face, follows the system
// clock's drift between answers, notices a resume, and says when the next
// sync is due. Pure: it takes readings and answers, and returns decisions.
//
//   keeper.Observe(readings);                  // every tick
//   shown = keeper.Corrected(readings.utc);
//   keeper.BeginSync(); keeper.Take(sample, readings) ...; keeper.EndSync();
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "clock/sync/Measurement.h"
#include "clock/sync/SourceSelection.h"

namespace timekeeping {

// A change of UTC against the steady clock since the last tick beyond this,
// plus kSlewAllowance of the time passed, is a step of the system clock.
// The slack covers readings a scheduler tick apart (Windows' steady clock).
constexpr double kStepThresholdSeconds = 0.020;
constexpr double kSlewAllowance = 500e-6;
// A move of UTC beyond the step threshold at no more than this rate, in
// the same direction as at the tick before, is the system's time service
// slewing the clock (chronyd slews at up to 83 ms/s): kept off the face as
// a step is, but the sync it asked for at its first tick is enough.
constexpr double kMaxSlewRate = 0.100;
// Below the step threshold a slew under way is followed to its end: a move
// the same way beyond this, and kSlewAllowance of the time passed. Only a
// tick that moved at a slew's rate starts it, so that the steady clock's
// noise after a step (Windows' ticks in 15.6 ms) is not taken for a slew.
constexpr double kSlewFloorSeconds = 0.010;
// The clock that stops in suspend falling this far behind the one that
// does not, between two ticks, is a resume.
constexpr double kSuspendThresholdSeconds = 1.0;

// How wrong an answer may be beyond half the delay it had over the least
// delay of recent syncs: the stamps' and the readings' own error.
constexpr double kAnswerErrorFloorSeconds = 100e-6;
// How fast the error of an offset may grow with its age, the rate of a
// free-running PC clock: a later answer with a smaller error replaces it.
constexpr double kDriftAllowance = 10e-6;
// The drift fit: over the answers of this many recent syncs whose answer
// was applied, in stretches of time without a suspend that span at least
// kFitSpanSeconds; a rate no larger than kMaxRate.
constexpr double kFitSpanSeconds = 1800.0;
constexpr std::size_t kRecentSyncs = 8;
constexpr double kMaxRate = 500e-6;
// An answer's error in the fit: what ErrorOf gives, and this share of the
// path's median excess of delay over the least (of recent syncs): the
// excess brings an offset error of at most half of it, where all of it
// lies on one way of the path, and a quarter is taken as its usual share.
// A fitted rate counts when it is this many times its standard error, so
// that noise alone gives none.
constexpr double kMedianExcessShare = 0.25;
constexpr double kRateSignificance = 3.0;
// Two answers further apart than a drift explains contradict each other:
// the later counts, and the fit starts again, so that a server whose time
// moved is not taken for a drift. Until a fit spans kFitSpanSeconds any
// drift up to kMaxRate explains them; once it does, the line it fitted
// does, give or take kPlausibleDrift: a drift keeps to its line, a server
// that moved leaves it.
constexpr double kPlausibleDrift = 100e-6;

// A failed sync is retried this long after, doubling with each that fails
// up to the period (but for a RATE kiss, which waits the doubled period);
// a sync that answers, or a resume, starts the spacings over.
constexpr std::chrono::milliseconds kFirstRetry{2000};
// What one server is sent at most, whatever happens (steps, slews,
// resumes, failures, kisses): in any minute, and in any hour.
constexpr unsigned kMaxRequestsPerMinute = 8;
constexpr unsigned kMaxRequestsPerHour = 32;
// How fast the error of a source's offset grows with its age, in choosing
// among sources, once the drift is fitted: NTP's allowance for a clock's
// frequency error. Before, only answers this close to the newest of the
// sources' are weighed: the drift is the machine's, common to them all, so
// what counts is how far apart the answers were measured, not how old
// they are.
constexpr double kSourceDriftAllowance = 15e-6;
constexpr double kFreshAnswerSeconds = 60.0;
// A RATE kiss doubles the period, up to this.
constexpr std::chrono::milliseconds kLongestPeriod{std::chrono::hours(24)};

}  // namespace timekeeping

class TimeKeeper {
public:
    // period: from the end of one sync to the next. followDrift: apply the
    // fitted rate between answers (off only to measure what it brings).
    explicit TimeKeeper(std::chrono::milliseconds period, bool followDrift = true);

    // A tick's readings, before the face is shown.
    struct Observation {
        bool stepped = false;  // the system clock was set, or is being slewed
        double step = 0.0;     // by this many seconds
        // It moved as at the tick before, at a slew's rate: the same slew,
        // kept off the face but no cause for another sync.
        bool slewing = false;
        bool resumed = false;  // the machine was suspended since the last tick
        bool syncNow = false;  // start a sync (if none is running)
    };
    Observation Observe(const ClockReadings& now);

    // What the face shows for this reading of the UTC clock.
    CNtpTime Corrected(const CNtpTime& utc) const { return utc.Plus(Offset(utc)); }
    // Seconds added to the UTC clock at utc: the answer in force, moved by
    // the drift since.
    double Offset(const CNtpTime& utc) const;
    double Rate() const { return m_rate; }
    bool Answered() const { return m_estimate.has_value(); }
    // The server counts among those that answered, at now: it may be
    // asked, an answer is in force (from before a resume too), and the last
    // sync answered or its syncs have failed for less than two periods:
    // one failed sync does not silence its word, lasting silence does.
    // (Time that the bounds on requests held its syncs back is no silence.)
    bool CountsAt(const SteadyReadings& now) const;
    // Where the server's time lies at utc, for the choice among servers:
    // the offset in force, or that of the latest sync's answer that counts
    // in its burst (which need not have replaced it), whichever is the
    // narrower at utc, give or take half the answer's delay, the server's
    // root distance, kAnswerErrorFloorSeconds and, of the answer's age at
    // utc, kSourceDriftAllowance once the fit spans kFitSpanSeconds.
    // Before that, the drift may be any up to kMaxRate, which an answer
    // more than kFreshAnswerSeconds from utc leaves too wide to weigh: none
    // then, nor after a failed sync or a resume until the next answer.
    std::optional<SourceInterval> Interval(const CNtpTime& utc) const;
    // When the latest of those two answers was measured, on today's UTC
    // scale; none before the first.
    std::optional<CNtpTime> AnsweredAt() const;

    // false once the server told the clock to stop asking (DENY, RSTR).
    bool MaySync() const { return !m_stopped; }
    // The requests a sync starting now may send within the bounds on
    // requests, given those the syncs took so far; when none, how long
    // until one may be sent.
    struct RequestAllowance {
        unsigned requests = 0;
        std::chrono::milliseconds wait{0};
    };
    RequestAllowance AllowedRequests(const SteadyReadings& now);
    void BeginSync();
    struct Verdict {
        bool applied = false;   // the face follows the sample's offset now
        bool endBurst = false;  // ask no more in this sync
    };
    // A query's sample, taken at now.
    Verdict Take(const SyncSample& sample, const ClockReadings& now);
    // A step since the last tick, seen first by an answer taken at now
    // (this server's or another's): what is kept moves onto now's scale,
    // once, and the next tick compares with now. Before the first tick,
    // the first reading taken stands for a tick's.
    void FollowStepTo(const ClockReadings& now);
    // The delay from now to the next sync, after the last query of this one.
    std::chrono::milliseconds EndSync();

    // What the server's own words and the requests sent to it made of its
    // rules: the requests of the last hour, its stop, its period after RATE.
    // They belong to the server for the whole run: the window that opens
    // again with the servers chosen in it takes them over.
    struct Standing {
        std::deque<std::chrono::nanoseconds> requests;  // on the boot-time clock
        bool stopped = false;
        std::uint32_t stopCode = 0;
        std::chrono::milliseconds period{0};
    };
    Standing StandingNow() const { return Standing{m_requests, m_stopped, m_stopCode, m_period}; }
    void TakeOver(const Standing& standing);

    // What the last sync's failure was, if it had no answer.
    SyncFailure LastFailure() const { return m_lastFailure; }
    std::uint32_t StopCode() const { return m_stopCode; }

private:
    struct Answer {
        CNtpTime utc;         // when it was measured, on today's UTC scale
        double offset = 0.0;  // on today's UTC scale
        double delay = 0.0;
        double rootDistance = 0.0;
        // The boot-time clock at the reading utc was on: a step moves both
        // together.
        std::chrono::nanoseconds steady{0};
    };
    struct Estimate {
        Answer answer;
        bool stale = false;  // from before a suspend: any answer replaces it
        // From before a move of the clock too small to be told from its
        // running: any answer replaces it.
        bool movedUnseen = false;
        unsigned sync = 0;   // the sync it came from
    };

    // The answers of one sync whose answer was applied, for the drift fit.
    struct FittedSync {
        unsigned stretch;  // the time between two suspends it falls in
        std::vector<Answer> answers;
    };

    // After a move of the clock that may have gone unseen.
    void ForgetAcrossUnseenMove();
    // Puts every answer kept on the UTC scale of now, after a step seen
    // since the last tick.
    void MoveToNewScale(double step, const ClockReadings& now);
    static bool AnswersAgree(const Answer& a, const Answer& b);
    // Which of the running sync's answers counts: none when they do not
    // agree enough to tell.
    std::optional<std::size_t> BurstChoice() const;
    double LeastRecentDelay() const;
    double ErrorOf(const Answer& answer) const;
    // Its error at utc, grown since it was measured at drift.
    double ErrorAt(const Estimate& estimate, const CNtpTime& utc, double drift) const;
    enum class Replacement { kNo, kBetter, kContradicts };
    Replacement Replaces(const Answer& answer, const CNtpTime& now) const;
    // The drift fit (DriftFit.h) over the answers of m_fitted.
    void FitRate();

    const bool m_followDrift;
    std::chrono::milliseconds m_basePeriod;
    std::chrono::milliseconds m_period;
    std::optional<Estimate> m_estimate;
    // The answer that counted in the latest burst, applied or not: how
    // recently the server vouched for its time, for the choice among
    // servers. None after a resume until the next.
    std::optional<Answer> m_latestBest;
    double m_rate = 0.0;
    bool m_fitSpans = false;  // the fit's answers span kFitSpanSeconds
    std::deque<FittedSync> m_fitted;
    unsigned m_stretch = 0;
    std::deque<double> m_recentLeastDelays;  // each recent sync's least delay
    // Each recent sync's median delay over its least: how much the path's
    // delay varies, the scale of an answer's error that the least delay
    // does not show.
    std::deque<double> m_recentMedianExcesses;
    std::optional<ClockReadings> m_lastTick;
    // How fast UTC moved against the steady clock at the last tick, when that
    // was at a slew's rate; 0 otherwise.
    double m_slewRate = 0.0;
    bool m_slewUnderWay = false;  // the last tick moved as the one before it
    // When each request of the last hour was taken, on the boot-time clock:
    // no earlier than it was sent, so the bounds err on the side of fewer.
    std::deque<std::chrono::nanoseconds> m_requests;

    unsigned m_sync = 0;
    std::vector<Answer> m_syncAnswers;  // the running sync's
    // How the running sync's queries ended that gave no answer it counts.
    std::vector<Measurement> m_syncOutcomes;
    // On the boot-time clock: when the running sync's first sample came,
    // and the first of the failed syncs since the last that answered.
    std::optional<std::chrono::nanoseconds> m_syncFirstSample;
    std::optional<std::chrono::nanoseconds> m_silentSince;
    SyncFailure m_lastFailure = SyncFailure::kNone;
    bool m_stopped = false;
    std::uint32_t m_stopCode = 0;
    // The next retry after a failed sync; a resume starts the spacings over.
    std::optional<std::chrono::milliseconds> m_retry;
};

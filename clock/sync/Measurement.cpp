/*
 * Brackets a UTC reading between two steady ones, and folds a sync's query outcomes into a single
 * failure. ReadClocksTogether calls the two functions it is given and keeps the tightest bracket.
 * SyncFailureOf passes the outcomes through After in order, carrying the failure so far from one
 * to the next, so their order decides the result.
 */
#include "clock/sync/Measurement.h"

ClockReadings ReadClocksTogether(const std::function<CNtpTime()>& utc,
                                 const std::function<SteadyReadings()>& steady)
{
    // A thread preempted between the readings would see a step that never
    // was: the readings' spread is kept with them, and the rules allow it.
    constexpr std::chrono::milliseconds kCloseEnough{1};
    constexpr int kAttempts = 4;
    ClockReadings best;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        ClockReadings readings;
        const SteadyReadings before = steady();
        readings.utc = utc();
        const SteadyReadings after = steady();
        const std::chrono::nanoseconds took = after.sinceBoot - before.sinceBoot;
        // With before at 100 ms and after at 104 ms, steady holds 102 ms and the uncertainty is 2
        // ms: wherever between them UTC was read, it is covered.
        readings.steady.sinceBoot = before.sinceBoot + took / 2;
        readings.steady.awake = before.awake + (after.awake - before.awake) / 2;
        readings.uncertainty = took / 2;
        // The first attempt must be taken unconditionally: best starts with an uncertainty of 0,
        // which no reading could beat.
        if (attempt == 0 || readings.uncertainty < best.uncertainty) {
            best = readings;
        }
        if (took <= kCloseEnough) {
            break;
        }
    }
    return best;
}

namespace {

// The sync's failure so far, after one more query's outcome, not an answer.
SyncFailure After(SyncFailure sofar, const Measurement& measured)
{
    switch (measured.result) {
    case Measurement::Result::kAnswered:
    case Measurement::Result::kNoAnswer:
        return sofar == SyncFailure::kNone ? SyncFailure::kNoAnswer : sofar;
    case Measurement::Result::kNoSuchHost:
        // Replaces only nothing or silence: kNoAnswer becomes kNoSuchHost, but an earlier kRefused
        // stays.
        return sofar == SyncFailure::kNone || sofar == SyncFailure::kNoAnswer
            ? SyncFailure::kNoSuchHost
            : sofar;
    case Measurement::Result::kRefused:
    case Measurement::Result::kUnsynchronized:
        // From here on the latest word wins, whatever sofar held, even kStopped.
        return SyncFailure::kRefused;
    case Measurement::Result::kKissOfDeath:
        if (IsStopKiss(measured.kissCode)) {
            return SyncFailure::kStopped;
        }
        // INIT and the like: not synchronised yet, no word to stop.
        return measured.kissCode == kKissRate ? SyncFailure::kSlowedDown : SyncFailure::kRefused;
    case Measurement::Result::kNtsUntrusted:
        return SyncFailure::kNtsUntrusted;
    case Measurement::Result::kNtsNameMismatch:
        return SyncFailure::kNtsNameMismatch;
    case Measurement::Result::kNtsKeyExchange:
        return SyncFailure::kNtsKeyExchange;
    case Measurement::Result::kNtsNotAuthentic:
        return SyncFailure::kNtsNotAuthentic;
    }
    return sofar;
}

}  // namespace

SyncFailure SyncFailureOf(const std::vector<Measurement>& outcomes)
{
    SyncFailure failure = SyncFailure::kNone;
    for (const Measurement& measured : outcomes) {
        if (measured.result == Measurement::Result::kAnswered) {
            return SyncFailure::kNone;
        }
        failure = After(failure, measured);
    }
    // An empty list leaves kNone, which would read as an answered sync.
    return failure == SyncFailure::kNone ? SyncFailure::kNoAnswer : failure;
}

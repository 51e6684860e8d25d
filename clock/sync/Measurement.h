// What one query of the time server brought, as the clock's rules read it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "time/NtpTime.h"
#include "time/SntpPacket.h"
#include "time/SteadyClock.h"

struct Measurement {
    // How the query ended: the one word for it from the source that made
    // it to the tip's line (SyncFailureOf, SyncStatus.h).
    enum class Result {
        kAnswered,     // offset and delay hold
        kNoAnswer,     // silence, no route
        kNoSuchHost,   // the server's name does not resolve
        kUnsynchronized,  // the server is not synchronised yet: LI 3, stratum
                          // 16, or a kiss other than DENY, RSTR or RATE
        kRefused,      // replies came, none passed the checks
        kKissOfDeath,  // the server refuses us; kissCode holds its code
        // NTS gave no time:
        kNtsUntrusted,     // the key exchange's certificate is not trusted
        kNtsNameMismatch,  // it is trusted but names another host
        kNtsKeyExchange,   // the key exchange failed otherwise
        kNtsNotAuthentic,  // replies came, none authentic
    };
    Result result = Result::kNoAnswer;
    double offset = 0.0;  // seconds to add to the system clock to get the server's
    double delay = 0.0;   // the round trip, seconds
    // How far the server's own time may be from true: half its root delay
    // plus its root dispersion, seconds.
    double rootDistance = 0.0;
    std::uint32_t kissCode = 0;
    unsigned packets = 0;  // requests sent
    bool authenticated = false;  // an answer NTS authenticated
};

// Why a sync ended without an answer.
enum class SyncFailure {
    kNone,        // it had one
    kNoAnswer,    // no reply, or nothing could be sent
    kNoSuchHost,  // the server's name did not resolve
    kRefused,     // replies came, and none could be used
    kStopped,     // the server told the clock to stop asking (DENY, RSTR)
    kSlowedDown,  // the server asked for fewer queries (RATE)
    // NTS gave no time, for the reason of its query's Measurement::Result.
    kNtsUntrusted,
    kNtsNameMismatch,
    kNtsKeyExchange,
    kNtsNotAuthentic,
};

// Whether the failure is NTS's, told with its source's name.
inline bool IsNtsFailure(SyncFailure failure)
{
    return failure == SyncFailure::kNtsUntrusted || failure == SyncFailure::kNtsNameMismatch
        || failure == SyncFailure::kNtsKeyExchange || failure == SyncFailure::kNtsNotAuthentic;
}

// What a sync whose queries ended so, oldest first, ended with: none with
// an answer among them; else the last word that stops, slows or refuses
// (an unsynchronised server refuses), a name that does not resolve over
// silence, and silence over nothing. An answer whose exchange spans a
// step of the clock is given as silence: it does not count.
SyncFailure SyncFailureOf(const std::vector<Measurement>& outcomes);

// Whether the burst asks no more after this: the server's word to stop or
// slow down ends it at once, and so does a query that could send nothing
// (no route, no such host), having no answer to wait for.
inline bool EndsBurst(const Measurement& measured)
{
    return (measured.result == Measurement::Result::kKissOfDeath
            && IsStopOrSlowDownKiss(measured.kissCode))
        || measured.packets == 0;
}

// The clocks the rules read together: UTC, and the steady clocks it is
// checked against. UTC is read between two readings of the steady clocks
// whose midpoint steady holds: it may lie up to uncertainty from it, more
// where the thread was preempted between them.
struct ClockReadings {
    CNtpTime utc;
    SteadyReadings steady;
    std::chrono::nanoseconds uncertainty{0};
};

// UTC read between two readings of the steady clocks, a few times over for
// readings close together; the closest, when none are close enough.
ClockReadings ReadClocksTogether(const std::function<CNtpTime()>& utc,
                                 const std::function<SteadyReadings()>& steady);

// One measurement and the clocks just after it ended, and, where known,
// just before it began.
struct SyncSample {
    Measurement measured;
    ClockReadings at;
    std::optional<ClockReadings> sent;
};

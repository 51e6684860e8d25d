// SyncEngine: what the clock shows and when it asks, decided from readings
// and samples alone. It holds the time rules (TimeKeeper), says when a sync
// starts and how many requests its burst may send, takes the burst's
// samples, plans each tick of the face, and keeps the tip's sync lines.
// The window, the accuracy bench and the tests all drive this one unit; it
// reads no clock and no zone of its own.
//
//   engine.OnTick(readings)             -> the face's second, the next tick, sync now?
//   engine.RequestSync(steady, pending) -> start a burst of n requests, wait, or nothing
//   engine.Take(samples, ended, readings) -> the face follows? when the next sync is due
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "clock/LocalTime.h"
#include "clock/Measurement.h"
#include "clock/SyncStatus.h"
#include "clock/TickPlan.h"
#include "clock/TimeKeeper.h"

// The zone, read at a Unix second: minutes, UTC = local + bias.
struct ZoneSource {
    std::function<std::int32_t(std::int64_t)> standardBiasMinutesAt;  // standard time's
    std::function<std::int32_t(std::int64_t)> biasMinutesAt;  // the wall clock's, daylight saving in
};

class SyncEngine {
public:
    // period: from the end of one sync to the next. daylightSaving: the
    // face shows the wall clock's time, not the standard time of the day
    // of its first tick.
    SyncEngine(std::chrono::milliseconds period, ZoneSource zone, bool daylightSaving,
               bool followDrift = true);

    struct Tick {
        TickPlan plan;
        TimeKeeper::Observation seen;  // a step or a resume; seen.syncNow: sync now
    };
    // One tick of the face, at now.
    Tick OnTick(const ClockReadings& now);

    struct SyncStart {
        enum class Kind {
            kStart,  // start a burst of at most packets requests
            kWait,   // the server has had its share: ask again after wait
            kLater,  // a burst is pending: this one starts when it ends
            kNever,  // the server told the clock to stop asking
        };
        Kind kind = Kind::kNever;
        unsigned packets = 0;
        std::chrono::milliseconds wait{0};
    };
    // A sync asked for at now; burstPending: the last burst has not ended.
    SyncStart RequestSync(const SteadyReadings& now, bool burstPending, unsigned burstPackets);

    struct Progress {
        bool newOffset = false;    // a sample's answer counts now
        bool faceFollows = false;  // a new offset, or the sync line refined
        bool ended = false;        // the sync ended: what follows holds
        std::chrono::milliseconds next{0};  // until the next sync
        bool syncAgain = false;    // one was asked for while this ran
        bool noSuchHostFirst = false;  // the server's name did not resolve, the first time
    };
    // What the running burst handed over, taken at now.
    Progress Take(const std::vector<SyncSample>& samples, bool ended, const ClockReadings& now);

    // The tip's sync lines as of the last tick or sync end.
    const std::string& SyncText() const { return m_syncText; }
    const TimeKeeper& Keeper() const { return m_keeper; }

private:
    // Seconds, UTC = local + bias, at corrected.
    std::int64_t ZoneBiasAt(const CNtpTime& corrected);
    LocalTimeValue ShownSecond(const ClockReadings& now);
    void UpdateSyncText(LocalTimeValue now);

    TimeKeeper m_keeper;
    const ZoneSource m_zone;
    const bool m_daylightSaving;
    std::optional<std::int64_t> m_standardBias;  // of the first tick's day
    std::optional<LocalTimeValue> m_lastShown;
    std::string m_date;  // of the second shown, to tell a new day
    bool m_syncWanted = false;    // asked for while a burst was pending
    bool m_answerUntold = false;  // an answer applied that the sync line does not tell yet
    bool m_syncAnswered = false;  // the running sync has applied an answer
    bool m_refinedUntold = false;  // and a later one, told when the sync ends
    bool m_toldNoSuchHost = false;
    std::optional<LastAnswer> m_lastAnswer;
    std::optional<FailedSync> m_lastFailed;
    std::string m_syncText;
};

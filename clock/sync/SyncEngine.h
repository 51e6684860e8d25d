// SyncEngine: what the clock shows and when it asks, decided from readings
// and samples alone. Each time server is a source with time rules of its
// own (TimeKeeper): its syncs, kisses, request bounds and drift. The engine
// says when each source's sync starts and how many requests its burst may
// send, takes the bursts' samples, chooses among the sources (the majority
// that agrees, SourceSelection.h), plans each tick of the face, and keeps
// the tip's sync lines. The window, the accuracy bench and the tests all
// drive this one unit; it reads no clock and no zone of its own.
//
//   engine.OnTick(readings)                -> the face's second, the next tick, sync now?
//   engine.RequestSync(i, steady, pending) -> start source i's burst, wait, or nothing
//   engine.Take(i, samples, ended, readings) -> the face follows? when i's next sync is due
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "clock/shown/LocalTime.h"
#include "clock/shown/TickPlan.h"
#include "clock/sync/Measurement.h"
#include "clock/sync/SourceSelection.h"
#include "clock/sync/SyncStatus.h"
#include "clock/sync/TimeKeeper.h"

// The zone, read at a Unix second: minutes, UTC = local + bias.
struct ZoneSource {
    std::function<std::int32_t(std::int64_t)> standardBiasMinutesAt;  // standard time's
    std::function<std::int32_t(std::int64_t)> biasMinutesAt;  // the wall clock's, daylight saving in
};

// UTC as the zone, for what reads the engine's offsets rather than its face.
ZoneSource UtcZone();

class SyncEngine {
public:
    // period: from the end of one sync of a source to its next.
    // daylightSaving: the face shows the wall clock's time, not the
    // standard time of the day of its first tick. sourceNames: one per
    // time server, as the user named it; with several, the tip names them.
    SyncEngine(std::chrono::milliseconds period, ZoneSource zone, bool daylightSaving,
               std::vector<std::string> sourceNames = {std::string()}, bool followDrift = true);

    struct Tick {
        TickPlan plan;
        TimeKeeper::Observation seen;  // a step or a resume; seen.syncNow: sync every source now
    };
    // One tick of the face, at now, planned for the instant lead after now:
    // a tick lead before a boundary shows the second that begins there, and
    // the next is due lead before the boundary after.
    Tick OnTick(const ClockReadings& now,
                std::chrono::nanoseconds lead = std::chrono::nanoseconds(0));

    struct SyncStart {
        enum class Kind {
            kStart,  // start a burst of at most packets requests
            kWait,   // the server has had its share: ask again after wait
            kLater,  // its burst is pending: this one starts when it ends
            kNever,  // the server told the clock to stop asking
        };
        Kind kind = Kind::kNever;
        unsigned packets = 0;
        std::chrono::milliseconds wait{0};
    };
    // A sync of source asked for at now; burstPending: its last burst has
    // not ended.
    SyncStart RequestSync(std::size_t source, const SteadyReadings& now, bool burstPending,
                          unsigned burstPackets);

    struct Progress {
        bool newOffset = false;    // one of the samples' answers counts for its source now
        bool faceFollows = false;  // the face's offset changed, or its sync line
        bool ended = false;        // the sync ended: what follows holds
        std::chrono::milliseconds next{0};  // until the source's next sync
        bool syncAgain = false;    // one was asked for while this ran
        bool noSuchHostFirst = false;  // the server's name did not resolve, the first time
    };
    // What source's running burst handed over, taken at now.
    Progress Take(std::size_t source, const std::vector<SyncSample>& samples, bool ended,
                  const ClockReadings& now);

    // Seconds added to the UTC clock for the face at utc: the chosen
    // source's, or while the face holds, what it had then; 0 before any.
    double Offset(const CNtpTime& utc) const;
    std::optional<std::size_t> Chosen() const { return m_chosen; }
    // The source has an answer that counted, or ended its first sync
    // without one: what the window waits for at start-up.
    bool Heard(std::size_t source) const { return m_sources[source].Heard(); }
    // The face holds the offset of the last choice a majority made: the
    // sources split, gave too few answers to choose, or have not vetted
    // the face's source's new answer yet.
    bool Held() const { return m_held.has_value(); }
    // The last choice made among the sources.
    const SourceChoice& Choice() const { return m_choice; }
    // From the next tick on, the face shows the wall clock's time
    // (daylight saving included) or standard time.
    void SetDaylightSaving(bool daylightSaving);
    bool DaylightSaving() const { return m_daylightSaving; }
    // The tip's sync lines as of the last tick or sync end.
    const std::string& SyncText() const { return m_syncText; }
    // The tip's line that the face shows standard time, while the zone's
    // clocks keep daylight saving and the face does not; empty otherwise.
    // Of the last tick's minute.
    const std::string& StandardTimeNote() const { return m_standardTimeNote; }
    const TimeKeeper& Keeper(std::size_t source = 0) const { return m_sources[source].keeper; }
    // A source's standing from before the window opened again (TimeKeeper.h).
    void TakeOver(std::size_t source, const TimeKeeper::Standing& standing)
    {
        m_sources[source].keeper.TakeOver(standing);
    }

private:
    struct Source {
        Source(std::chrono::milliseconds period, bool followDrift, std::string sourceName)
            : keeper(period, followDrift), name(std::move(sourceName))
        {
        }
        TimeKeeper keeper;
        std::string name;
        bool syncWanted = false;     // asked for while its burst was pending
        bool syncAnswered = false;   // its running sync has applied an answer
        bool refinedUntold = false;  // and a later one, told when the sync ends
        bool toldNoSuchHost = false;
        bool syncing = false;  // a sync runs
        bool heard = false;    // and an answer of it counted
        bool firstSyncEnded = false;
        bool authenticated = false;  // its last answer NTS's
        std::optional<FailedSync> lastFailed;  // when its latest sync had no answer

        bool Heard() const { return keeper.Answered() || firstSyncEnded; }
    };

    // Seconds, UTC = local + bias, at corrected.
    std::int64_t ZoneBiasAt(const CNtpTime& corrected);
    LocalTimeValue ShownSecond(const ClockReadings& now);
    // Chooses among the sources at now; true when the face's source changed,
    // or a hold ended. While a source's sync runs without an answer yet,
    // the choice waits, and before the first tick also until every source
    // answered or ended its first sync; at the first tick (startUpOver) the
    // start-up's wait is over. So a source that answers first is taken
    // neither alone nor against the others' answers of an hour ago. While
    // the choice waits, and when the sources split or are too few to
    // choose, the face holds the rules of its source as they were (before:
    // as they were before the samples being taken, when they are its
    // source's).
    bool Choose(const ClockReadings& now, const TimeKeeper* before = nullptr,
                bool startUpOver = false);
    void UpdateSyncText(LocalTimeValue now);
    // " (NAME)" after a line of one source's, when there are several.
    std::string Named(const Source& source) const;

    std::vector<Source> m_sources;
    const ZoneSource m_zone;
    bool m_daylightSaving;
    std::optional<std::int64_t> m_standardBias;  // of the first tick's day
    std::optional<LocalTimeValue> m_lastShown;  // none before the first tick
    std::optional<std::size_t> m_chosen;
    // While the face holds: the chosen source's rules as they were when the
    // hold began, which the face follows (steps included) until a majority
    // chooses again.
    std::optional<TimeKeeper> m_held;
    SourceChoice m_choice;  // the last choice made
    bool m_answerUntold = false;  // the face's offset changed and the sync line does not tell it yet
    std::optional<LastAnswer> m_lastAnswer;
    std::string m_syncText;
    std::string m_standardTimeNote;
    std::optional<LocalTimeValue> m_noteMinute;  // the minute it was made in
};

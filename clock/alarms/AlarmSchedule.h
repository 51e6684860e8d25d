// The alarm schedule: the alarms of "Qarn.txt", keyed by the time of day in
// the very form of the clock text (07:30:00), each with its sound file's
// image in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "clock/alarms/AlarmEntry.h"
#include "platform/Sound.h"

constexpr const char* kAlarmFileName = "Qarn.txt";
// Larger sound files are skipped.
constexpr std::uint64_t kMaxSoundFileSize = std::uint64_t{64} << 20;
// All the sounds of one schedule together: a sound that would take the
// images past this is skipped.
constexpr std::uint64_t kMaxSoundImagesTotal = std::uint64_t{256} << 20;
// Only this much of the schedule file is read; a line cut there is dropped.
constexpr std::uint64_t kMaxScheduleFileSize = std::uint64_t{64} << 20;


// A line of the schedule whose alarm will not sound, and why.
struct SkippedAlarmLine {
    enum class Reason {
        kLineTooLong,  // longer than kMaxAlarmLineBytes: no path is read from it
        kMissing,
        kUnopenable,
        kNotRegular,
        kTooLarge,
        kOverTotal,  // the schedule's sounds together would pass kMaxSoundImagesTotal
        kReadError,
        // Kept in the schedule, but no player can play it: its alarm is silent.
        kNotPlayable,
        kKindCase,       // "a": a kind that is "A" but for its case
        kTooFewFields,   // no sound file named
        kDaysUnread,     // kept, ringing every day: the days field does not read as days
        kNotTimeOfDay,   // a time the face never shows
    };
    std::size_t lineNumber = 0;  // from 1
    std::string path;            // the sound file named; empty when the line names none
    Reason reason = Reason::kMissing;
    // The kind (kKindCase), the time (kNotTimeOfDay) or the days (kDaysUnread).
    std::string detail;
};
using SkippedLineReport = std::function<void(const SkippedAlarmLine&)>;

// The alarms of the schedule file fileName, all armed; a later line with the
// same key replaces the earlier one on the days it names. A missing file
// gives no alarms; a UTF-8 byte-order mark before the first line is skipped;
// lines of another kind, lines too long to name an alarm, lines with fewer
// than three fields or a time of day the face never shows, and lines whose
// sound file is missing, not a regular file or too large, are skipped; a
// read error keeps the lines read before it. A last line that ends with the
// read limit is read when the file ends there. Lines that name one file,
// however its path is spelt, share its image, read once. A days field that
// does not read as days rings every day. report, when given, hears of each
// alarm line that will not sound as written: those skipped (lines of
// another kind, comments and empty lines are not alarms and are not
// reported; "a" is), those whose sound is no playable WAVE, and those whose
// days field was not understood.
AlarmMap LoadAlarmSchedule(const char* fileName, const SkippedLineReport& report = {});

// One line for the user, e.g. "Qarn.txt:3: wake.wav: no such file; alarm skipped".
std::string SkippedLineMessage(const char* fileName, const SkippedAlarmLine& line);

// A schedule as loaded, and its lines told as it was read.
struct LoadedSchedule {
    AlarmMap alarms;
    std::vector<SkippedAlarmLine> told;
};

// Whether a line told for reason rings nonetheless.
bool StillRings(SkippedAlarmLine::Reason reason);
// How many of the alarm lines told will not ring.
std::size_t SilentLines(const std::vector<SkippedAlarmLine>& told);

// The schedule file kAlarmFileName, each line that will not sound as
// written told on the platform's diagnostics.
LoadedSchedule LoadScheduleReportingSkips();

// The alarm schedule: the alarms of "Qarn.txt", keyed by the time of day in
// the very form of the clock text (07:30:00), each with its sound file's
// image in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/Sound.h"
#include "time/SystemTime.h"

constexpr const char* kAlarmFileName = "Qarn.txt";
// Larger sound files are skipped.
constexpr std::uint64_t kMaxSoundFileSize = std::uint64_t{64} << 20;
// Only this much of the schedule file is read; a line cut there is dropped.
constexpr std::uint64_t kMaxScheduleFileSize = std::uint64_t{64} << 20;

struct CAlarmEntry {
    // Nonzero: the next display of the key's second plays the sound.
    BOOL m_armed = TRUE;
    // The whole sound file as read; a sound still playing shares it.
    platform::SoundImage m_sound;
    // The local second it last sounded for, so that a step of the clock back
    // over that second never sounds it twice; none at first.
    std::optional<std::int64_t> m_firedFor;
};

// Exact-match keys.
using AlarmMap = std::unordered_map<std::string, CAlarmEntry>;

// A line of the schedule whose alarm will not sound, and why.
struct SkippedAlarmLine {
    enum class Reason {
        kLineTooLong,  // longer than kMaxAlarmLineBytes: no path is read from it
        kMissing,
        kUnopenable,
        kNotRegular,
        kTooLarge,
        kReadError,
        // Kept in the schedule, but no player can play it: its alarm is silent.
        kNotPlayable,
    };
    std::size_t lineNumber = 0;  // from 1
    std::string path;            // the sound file named; empty for kLineTooLong
    Reason reason = Reason::kMissing;
};
using SkippedLineReport = std::function<void(const SkippedAlarmLine&)>;

// The alarms of the schedule file fileName, all armed; a later line with the
// same key replaces the earlier one. A missing file gives no alarms; lines
// of another kind, lines too long to name an alarm, and lines whose sound
// file is missing, not a regular file or too large, are skipped; a read
// error keeps the lines read before it. Lines that name one path share its
// image, read once. report, when given, hears of each alarm line that will
// not sound: those skipped (lines of another kind are not alarms and are
// not reported) and those whose sound is no playable WAVE.
AlarmMap LoadAlarmSchedule(const char* fileName, const SkippedLineReport& report = {});

// One line for the user, e.g. "Qarn.txt:3: wake.wav: no such file; alarm skipped".
std::string SkippedLineMessage(const char* fileName, const SkippedAlarmLine& line);

// The alarm schedule: the alarms of "Qarn.txt", keyed by the time of day in
// the very form of the clock text (07:30:00), each with its sound file's
// image in memory.
#pragma once

#include <cstdint>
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

// The alarms of the schedule file fileName, all armed; a later line with the
// same key replaces the earlier one. A missing file gives no alarms; lines
// of another kind, lines too long to name an alarm, and lines whose sound
// file is missing, not a regular file or too large, are skipped; a read
// error keeps the lines read before it. Lines that name one path share its
// image, read once.
AlarmMap LoadAlarmSchedule(const char* fileName);

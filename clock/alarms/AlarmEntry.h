// An alarm as the ticks see it, and the schedule's alarms keyed by the time
// of day in the very form of the clock text (07:30:00). No platform here:
// the sound is the file's bytes, shared with a player still playing them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>


// The type of platform::SoundImage, which a player takes as it is.
using SoundBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

struct CAlarmEntry {
    // Nonzero: the next display of the key's second plays the sound.
    bool m_armed = true;
    // The whole sound file as read; a sound still playing shares it.
    SoundBytes m_sound;
    // The local second it last sounded for, so that a step of the clock back
    // over that second never sounds it twice; none at first.
    std::optional<std::int64_t> m_firedFor;
};

// Exact-match keys.
using AlarmMap = std::unordered_map<std::string, CAlarmEntry>;

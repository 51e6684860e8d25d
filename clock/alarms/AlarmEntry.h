// An alarm as the ticks see it, and the schedule's alarms keyed by the time
// of day in the very form of the clock text (07:30:00). No platform here:
// the sound is the file's bytes, shared with a player still playing them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "clock/alarms/AlarmDays.h"

// The type of platform::SoundImage, which a player takes as it is.
using SoundBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// What one line of the schedule rings: its sound, on its days.
struct AlarmRing {
    // The whole sound file as read; a sound still playing shares it.
    SoundBytes sound;
    AlarmDays days = AlarmDays::Every();
    std::string label;  // UTF-8; empty for none
};

struct CAlarmEntry {
    // Nonzero: the next display of the key's second plays the sound.
    bool m_armed = true;
    // The lines of this time, each for the days that no later line names.
    std::vector<AlarmRing> m_rings;
    // The local second it last sounded for, so that a step of the clock back
    // over that second never sounds it twice; none at first.
    std::optional<std::int64_t> m_firedFor;

    // A later line of the same time: it rings on its days in place of
    // those before it.
    void Add(AlarmRing ring)
    {
        for (AlarmRing& earlier : m_rings) {
            earlier.days = AlarmDays::Of(earlier.days.Mask() & ~ring.days.Mask());
        }
        m_rings.erase(std::remove_if(m_rings.begin(), m_rings.end(),
                                     [](const AlarmRing& kept) { return kept.days.Mask() == 0; }),
                      m_rings.end());
        m_rings.push_back(std::move(ring));
    }
    // What rings on the day of the local second; nullptr when nothing does.
    const AlarmRing* RingOn(LocalTimeValue second) const
    {
        for (const AlarmRing& ring : m_rings) {
            if (ring.days.RingsOn(second)) {
                return &ring;
            }
        }
        return nullptr;
    }
};

// Exact-match keys.
using AlarmMap = std::unordered_map<std::string, CAlarmEntry>;

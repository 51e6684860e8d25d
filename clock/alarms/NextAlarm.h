// Which alarm rings next after the second shown, for the tip. Pure.
#pragma once

#include <optional>
#include <string>

#include "clock/alarms/AlarmEntry.h"

struct NextAlarm {
    LocalTimeValue at = 0;  // the local second it rings at
    std::string key;        // its time of day, HH:MM:SS
    AlarmRing ring;
};

// The first alarm of alarms to ring after shown, within the week; none
// when none does.
std::optional<NextAlarm> NextAlarmAfter(const AlarmMap& alarms, LocalTimeValue shown);

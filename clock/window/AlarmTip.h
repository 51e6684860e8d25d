// The tip's lines about the alarms: the one ringing, a snooze, the next
// alarm, and why some will not ring. Pure: made when one of these changes.
//
//   AlarmTipLines({.next = next}) == "\n次のアラーム 07:30:00 月–金 (wake)"
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "clock/alarms/AlarmDays.h"
#include "clock/alarms/NextAlarm.h"

struct AlarmTipState {
    std::string ringingLabel;  // the label of the alarm ringing; empty for none
    std::optional<LocalTimeValue> snoozedUntil;
    std::optional<NextAlarm> next;
    std::size_t silentLines = 0;  // alarm lines of the schedule that will not ring
    bool noSoundDevice = false;
};

// Each line with a line end before it; empty when there is nothing to say.
std::string AlarmTipLines(const AlarmTipState& state);

// The days' names in the texts' language, Sunday first.
std::array<std::string, 7> DayNames();

// The days in the texts' language from Monday: "月–金", "Sat Sun"; the
// text for every day when it is every day.
std::string AlarmDaysShown(AlarmDays days);

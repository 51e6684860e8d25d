// Which alarm rings next after the second shown, for the tip. Pure.
//
//   AlarmOrder order(alarms);             // once the schedule is loaded
//   std::optional<NextAlarm> next = order.After(shown);
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "clock/alarms/AlarmEntry.h"

struct NextAlarm {
    LocalTimeValue at = 0;  // the local second it rings at
    std::string key;        // its time of day, HH:MM:SS
    AlarmRing ring;
};

// A schedule's times of day in order: finding the next alarm reads the
// times from the one shown on, not the whole schedule. It refers to the
// schedule's entries, and is made again when the schedule is.
class AlarmOrder {
public:
    AlarmOrder() = default;
    explicit AlarmOrder(const AlarmMap& alarms);

    // The first alarm to ring after shown, within the week; none when
    // none does.
    std::optional<NextAlarm> After(LocalTimeValue shown) const;

private:
    std::vector<std::pair<LocalTimeValue, const AlarmMap::value_type*>> m_times;
};

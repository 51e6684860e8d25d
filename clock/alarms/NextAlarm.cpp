/*
 * Finds the next alarm by sorting the schedule once by time of day, then walking it day by day
 * from the second shown. The order holds pointers to the map's entries, so the map must outlive
 * it.
 */
#include "clock/alarms/NextAlarm.h"

#include <algorithm>

namespace {

// The seconds of the day of an HH:MM:SS key.
LocalTimeValue SecondsOfDay(const std::string& key)
{
    const auto two = [&key](std::size_t at) { return (key[at] - '0') * 10 + (key[at + 1] - '0'); };
    return two(0) * 3600 + two(3) * 60 + two(6);
}

}  // namespace

AlarmOrder::AlarmOrder(const AlarmMap& alarms)
{
    for (const AlarmMap::value_type& alarm : alarms) {
        // SecondsOfDay reads fixed positions up to index 7, so keys of another length are left
        // out.
        if (alarm.first.size() == 8) {
            m_times.emplace_back(SecondsOfDay(alarm.first), &alarm);
        }
    }
    std::sort(m_times.begin(), m_times.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
}

std::optional<NextAlarm> AlarmOrder::After(LocalTimeValue shown) const
{
    const LocalTimeValue today = LocalDay(shown) * kSecondsPerDay;
    const LocalTimeValue time = shown - today;
    // Today after the second shown, then each day of the week from its start.
    auto from = std::upper_bound(m_times.begin(), m_times.end(), time,
                                 [](LocalTimeValue value, const auto& entry) { return value < entry.first; });
    // Day 0 starts past the shown time, later days at the first entry; day 7 is today's weekday
    // again, for an alarm whose time has already passed today.
    for (LocalTimeValue day = 0; day <= 7; ++day, from = m_times.begin()) {
        for (auto entry = from; entry != m_times.end(); ++entry) {
            const LocalTimeValue at = today + day * kSecondsPerDay + entry->first;
            if (const AlarmRing* ring = entry->second->second.RingOn(at)) {
                return NextAlarm{at, entry->second->first, *ring};
            }
        }
    }
    return std::nullopt;
}

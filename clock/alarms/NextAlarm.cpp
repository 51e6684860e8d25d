#include "clock/alarms/NextAlarm.h"

namespace {

// The seconds of the day of an HH:MM:SS key.
LocalTimeValue SecondsOfDay(const std::string& key)
{
    const auto two = [&key](std::size_t at) { return (key[at] - '0') * 10 + (key[at + 1] - '0'); };
    return two(0) * 3600 + two(3) * 60 + two(6);
}

}  // namespace

std::optional<NextAlarm> NextAlarmAfter(const AlarmMap& alarms, LocalTimeValue shown)
{
    std::optional<NextAlarm> next;
    const LocalTimeValue today = LocalDay(shown) * kSecondsPerDay;
    for (const auto& [key, entry] : alarms) {
        if (key.size() != 8) {
            continue;
        }
        const LocalTimeValue time = SecondsOfDay(key);
        for (LocalTimeValue day = 0; day <= 7; ++day) {
            const LocalTimeValue at = today + day * kSecondsPerDay + time;
            if (at <= shown || (next && at >= next->at)) {
                continue;
            }
            if (const AlarmRing* ring = entry.RingOn(at)) {
                next = NextAlarm{at, key, *ring};
                break;
            }
        }
    }
    return next;
}

// The next alarm after the second shown: later today, on a later day of
// its days, or none.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "clock/alarms/NextAlarm.h"
#include "tests/support/UtcAt.h"

namespace {

// Seconds of 2026-12-22 (a Tuesday), UTC as the zone.
LocalTimeValue Tuesday(int hour, int minute, int second)
{
    return UtcAt(2026, 12, 22, hour, minute, second).UnixSeconds();
}

TEST(NextAlarmTest, TheFirstToRingAfterTheSecondShown)
{
    AlarmMap alarms;
    alarms["07:30:00"].Add(AlarmRing{nullptr, AlarmDays::Weekdays(), "work"});
    alarms["09:00:00"].Add(AlarmRing{nullptr, AlarmDays::Weekends(), "weekend"});
    alarms["23:59:59"].Add(AlarmRing{nullptr, AlarmDays::Of(1 << 2), "Tuesday night"});
    const AlarmOrder order(alarms);
    const struct {
        LocalTimeValue shown;
        LocalTimeValue at;
        const char* label;
    } rows[] = {
        {Tuesday(6, 0, 0), Tuesday(7, 30, 0), "work"},
        {Tuesday(7, 29, 59), Tuesday(7, 30, 0), "work"},
        // The second shown is ringing, not next.
        {Tuesday(7, 30, 0), Tuesday(23, 59, 59), "Tuesday night"},
        {Tuesday(23, 59, 59), Tuesday(7, 30, 0) + 86400, "work"},
        // Friday evening: Saturday's.
        {Tuesday(20, 0, 0) + 3 * 86400, Tuesday(9, 0, 0) + 4 * 86400, "weekend"},
        // Sunday after nine: Monday's.
        {Tuesday(9, 0, 0) + 5 * 86400, Tuesday(7, 30, 0) + 6 * 86400, "work"},
    };
    for (const auto& row : rows) {
        const std::optional<NextAlarm> next = order.After(row.shown);
        ASSERT_TRUE(next.has_value()) << row.shown;
        EXPECT_EQ(next->at, row.at) << row.shown;
        EXPECT_EQ(next->ring.label, row.label) << row.shown;
    }
    // A week away, to the second: Tuesday's only alarm, from just after it.
    AlarmMap weekly;
    weekly["12:00:00"].Add(AlarmRing{nullptr, AlarmDays::Of(1 << 2), "weekly"});
    const std::optional<NextAlarm> next = AlarmOrder(weekly).After(Tuesday(12, 0, 0));
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->at, Tuesday(12, 0, 0) + 7 * 86400);
    EXPECT_FALSE(AlarmOrder(AlarmMap()).After(Tuesday(12, 0, 0)).has_value());
}

}  // namespace

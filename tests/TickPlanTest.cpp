// The display tick's decisions for a corrected instant: what is shown, when
// the next tick is due, which seconds are new to the alarms, and how steps
// of the clock forward and back change that.
#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "clock/shown/TickPlan.h"
#include "tests/support/DecemberTime.h"

namespace {

using std::chrono::nanoseconds;

// A corrected instant near a second's boundary, with the offsets the clock
// meets: what it shows and how long until the next tick.
TEST(TickPlanTest, TextDateAndNextTickAroundABoundary)
{
    struct Row {
        const char* name;
        CNtpTime utc;
        double offset;
        const char* text;  // Tokyo standard time
        const char* date;
        std::int64_t nextTickNs;
    };
    const CNtpTime boundary = Utc(22, 14, 59, 59);  // 23:59:59 in Tokyo
    const Row rows[] = {
        {"at a boundary", boundary, 0.0, "23:59:59", "2026年12月22日", 1000000000},
        {"one unit before", boundary.Plus(1.0).Plus(-2.4e-10), 0.0, "23:59:59", "2026年12月22日", 1},
        {"one unit after", boundary.Plus(1.0).Plus(2.4e-10), 0.0, "00:00:00", "2026年12月23日",
         999999999},
        {"+2.37 s", boundary, 2.37, "00:00:01", "2026年12月23日", 630000001},
        {"-0.25 s", boundary, -0.25, "23:59:58", "2026年12月22日", 250000000},
        {"-0.25 s a day later", Utc(23, 15, 0, 0, 100), -0.25, "23:59:59", "2026年12月23日",
         150000000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const TickPlan plan = PlanTick(row.utc.Plus(row.offset), kTokyoBias, std::nullopt);
        EXPECT_EQ(plan.text, row.text);
        EXPECT_EQ(DateText(plan.second), row.date);
        // Plus rounds its fraction down: a nanosecond either way.
        EXPECT_NEAR(static_cast<double>(plan.nextTick.count()), row.nextTickNs, 1.0);
        EXPECT_GT(plan.nextTick.count(), 0);
        // The tick due lands in the next second, never in this one.
        const CNtpTime due = row.utc.Plus(row.offset).Plus(plan.nextTick.count() * 1e-9);
        EXPECT_EQ(PlanTick(due, kTokyoBias, std::nullopt).second, plan.second + 1);
    }
}

TEST(TickPlanTest, SpansOfNewSecondsForEachKindOfStep)
{
    const CNtpTime now = Utc(22, 3, 0, 0);  // 12:00:00 in Tokyo
    const LocalTimeValue second = PlanTick(now, kTokyoBias, std::nullopt).second;
    struct Row {
        const char* name;
        std::optional<LocalTimeValue> last;
        SecondSpan fire;
        SecondSpan rearm;
    };
    const LocalTimeValue d = kRearmDelaySeconds;
    const Row rows[] = {
        {"first tick", std::nullopt, {second, second}, {second - d, second - d}},
        {"same second", second, {}, {}},
        {"next second", second - 1, {second, second}, {second - d, second - d}},
        {"7 s late", second - 7, {second - 6, second}, {second - 6 - d, second - d}},
        {"60 s", second - 60, {second - 59, second}, {second - 59 - d, second - d}},
        {"61 s", second - 61, {second, second}, {second - 60 - d, second - d}},
        {"10 minutes", second - 600, {second, second}, {second - 599 - d, second - d}},
        {"three days", second - 3 * 86400, {second, second}, {second - 86399 - d, second - d}},
        {"back 5 s", second + 5, {second, second}, {second - d, second - d}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const TickPlan plan = PlanTick(now, kTokyoBias, row.last);
        EXPECT_EQ(plan.second, second);
        EXPECT_EQ(plan.fire.first, row.fire.first);
        EXPECT_EQ(plan.fire.last, row.fire.last);
        EXPECT_EQ(plan.rearm.Length(), row.rearm.Length());
        if (!row.rearm.Empty()) {
            EXPECT_EQ(plan.rearm.first, row.rearm.first);
            EXPECT_EQ(plan.rearm.last, row.rearm.last);
        }
    }
}

// The day is new at the first tick and whenever the second shown lies in
// another day than the last, forward or back; never within a day.
TEST(TickPlanTest, NewDayAgainstTheLastSecondShown)
{
    struct Row {
        const char* name;
        std::optional<LocalTimeValue> lastShown;
        LocalTimeValue shown;
        bool newDay;
    };
    constexpr LocalTimeValue kMidnight = 20809 * LocalTimeValue{86400};
    const Row rows[] = {
        {"the first tick", std::nullopt, kMidnight + 5, true},
        {"the next second", kMidnight + 5, kMidnight + 6, false},
        {"the same second", kMidnight + 6, kMidnight + 6, false},
        {"across midnight", kMidnight - 1, kMidnight, true},
        {"back across midnight", kMidnight, kMidnight - 1, true},
        {"a whole day on, the same time", kMidnight + 5, kMidnight + 86405, true},
        {"from the first second to the last", kMidnight, kMidnight + 86399, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // UTC as the zone: the corrected instant is the second itself.
        const CNtpTime corrected = CNtpTime::FromUnixTime(row.shown, 0);
        const TickPlan plan = PlanTick(corrected, 0, row.lastShown);
        ASSERT_EQ(plan.second, row.shown);
        EXPECT_EQ(plan.newDay, row.newDay);
    }
}

// strftime's "%H:%M:%S" of value, as a UTC instant of the C library's.
std::string StrftimeTimeOfDay(LocalTimeValue value)
{
    const std::time_t at = static_cast<std::time_t>(value);
    char text[16] = {};
    return std::string(text, std::strftime(text, sizeof text, "%H:%M:%S", std::gmtime(&at)));
}

TEST(TickPlanTest, TimeOfDayTextIsTheClockText)
{
    const LocalTimeValue start = PlanTick(Utc(22, 0, 0, 0), 0, std::nullopt).second;
    for (LocalTimeValue s = start - 86400; s < start + 86400; s += 7) {
        ASSERT_EQ(TimeOfDayText(s), StrftimeTimeOfDay(s)) << s;
    }
    EXPECT_EQ(TimeOfDayText(-1), "23:59:59");  // 1969-12-31
}

}  // namespace

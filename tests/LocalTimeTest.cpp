// What the clock shows for an instant: the corrected UTC time in the zone's
// standard time.
#include <gtest/gtest.h>

#include "clock/shown/LocalTime.h"
#include "tests/support/UtcAt.h"

namespace {

// Checks the time of day and the date computed for an instant against a table of zones, correction
// offsets and edge dates. A row gives the instant in UTC calendar fields, a zone bias in minutes
// and an offset in seconds, and CorrectedLocalTime makes one value of the three. Both texts are
// read from that same value, so a row catches a date that fails to follow the clock past midnight.
CNtpTime Utc(int year, int month, int day, int hour, int minute, int second, int ms = 0)
{
    return UtcAt(year, month, day, hour, minute, second, ms);
}

// Standard biases in minutes, UTC = local standard time + bias.
constexpr std::int32_t kTokyo = -540;
constexpr std::int32_t kUtc = 0;
constexpr std::int32_t kBerlin = -60;
// West of Greenwich the bias is positive: 12:00 UTC less 210 minutes is 08:30.
constexpr std::int32_t kStJohns = 210;
constexpr std::int32_t kKathmandu = -345;
constexpr std::int32_t kSydney = -600;


struct TickRow {
    const char* name;
    std::int32_t biasMinutes;
    CNtpTime utc;
    // Seconds to add to utc, of either sign and with a fraction.
    double offset;
    const char* clockText;
    const char* dateText;
};

TEST(LocalTimeTest, ClockAndDateTextsOfTheTick)
{
    // Fractions are cut, not rounded: .600 plus 2.5 s is 3.1 and shows 03. The 32-bit NTP seconds
    // wrap at 2036-02-07 06:28:16 UTC; the 1968 row and the 2104 row lie 2^32 - 1 seconds apart,
    // the whole span of such a count, with that wrap in its middle.
    const TickRow rows[] = {
        {"Tokyo", kTokyo, Utc(2007, 10, 13, 21, 55, 0), 0.0, "06:55:00", "2007年10月14日"},
        {"UTC", kUtc, Utc(2026, 12, 22, 5, 0, 0), 0.0, "05:00:00", "2026年12月22日"},
        {"Berlin summer: no daylight saving", kBerlin, Utc(2026, 7, 1, 12, 0, 0), 0.0, "13:00:00", "2026年07月01日"},
        {"Berlin winter, past midnight", kBerlin, Utc(2026, 1, 15, 23, 30, 0), 0.0, "00:30:00", "2026年01月16日"},
        {"Berlin, before the spring change", kBerlin, Utc(2026, 3, 29, 0, 59, 59), 0.0, "01:59:59", "2026年03月29日"},
        {"Berlin, spring change", kBerlin, Utc(2026, 3, 29, 1, 0, 0), 0.0, "02:00:00", "2026年03月29日"},
        {"Berlin, the hour the wall clock skips", kBerlin, Utc(2026, 3, 29, 1, 30, 0), 0.0, "02:30:00", "2026年03月29日"},
        {"Berlin, the first of the doubled hours", kBerlin, Utc(2026, 10, 25, 0, 30, 0), 0.0, "01:30:00", "2026年10月25日"},
        {"Berlin, the second of the doubled hours", kBerlin, Utc(2026, 10, 25, 1, 30, 0), 0.0, "02:30:00", "2026年10月25日"},
        {"St John's, half an hour and no daylight saving", kStJohns, Utc(2026, 7, 1, 12, 0, 0), 0.0, "08:30:00", "2026年07月01日"},
        {"Kathmandu, three quarters, next day", kKathmandu, Utc(2026, 12, 22, 18, 20, 0), 0.0, "00:05:00", "2026年12月23日"},
        {"Sydney in its summer", kSydney, Utc(2026, 12, 22, 5, 0, 0), 0.0, "15:00:00", "2026年12月22日"},
        {"offset +2.5 s", kUtc, Utc(2026, 12, 22, 5, 0, 0), 2.5, "05:00:02", "2026年12月22日"},
        {"offset +2.5 s from .600", kUtc, Utc(2026, 12, 22, 5, 0, 0, 600), 2.5, "05:00:03", "2026年12月22日"},
        {"offset -0.25 s back over the new year", kUtc, Utc(2027, 1, 1, 0, 0, 0, 100), -0.25, "23:59:59", "2026年12月31日"},
        {"offset -0.25 s within the second", kTokyo, Utc(2026, 12, 22, 5, 0, 0, 300), -0.25, "14:00:00", "2026年12月22日"},
        {"last second of era 0", kTokyo, Utc(2036, 2, 7, 6, 28, 15), 0.0, "15:28:15", "2036年02月07日"},
        {"first second of era 1", kTokyo, Utc(2036, 2, 7, 6, 28, 16), 0.0, "15:28:16", "2036年02月07日"},
        {"offset across the rollover", kTokyo, Utc(2036, 2, 7, 6, 28, 14), 2.5, "15:28:16", "2036年02月07日"},
        {"offset back across the rollover", kUtc, Utc(2036, 2, 7, 6, 28, 16, 100), -0.25, "06:28:15", "2036年02月07日"},
        {"before 1970", kStJohns, Utc(1968, 1, 20, 3, 14, 8), 0.0, "23:44:08", "1968年01月19日"},
        {"last second the timestamp holds", kTokyo, Utc(2104, 2, 26, 9, 42, 23), 0.0, "18:42:23", "2104年02月26日"},
    };
    for (const TickRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The bias is passed in seconds: Tokyo's -540 minutes become -32400, which puts 21:55 UTC
        // at 06:55 of the next day.
        const std::int64_t bias = std::int64_t{row.biasMinutes} * 60;
        const LocalTimeValue value = CorrectedLocalTime(row.utc, row.offset, bias);
        EXPECT_EQ(TimeOfDayText(value), row.clockText);
        EXPECT_EQ(DateText(value), row.dateText);
    }
}

}  // namespace

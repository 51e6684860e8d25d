// The days field of an alarm line: what reads as days, what does not, and
// what the clock writes back.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "clock/alarms/AlarmDays.h"

namespace {

constexpr std::uint8_t Day(int weekday) { return static_cast<std::uint8_t>(1u << weekday); }
constexpr std::uint8_t kSun = Day(0), kMon = Day(1), kTue = Day(2), kWed = Day(3), kThu = Day(4),
                       kFri = Day(5), kSat = Day(6);

TEST(AlarmDaysTest, FieldsReadAsDays)
{
    const struct {
        const char* field;
        std::optional<std::uint8_t> mask;  // none: not days
    } rows[] = {
        {"", AlarmDays::kAll},
        {"  \t ", AlarmDays::kAll},
        {"daily", AlarmDays::kAll},
        {"DAILY", AlarmDays::kAll},
        {"毎日", AlarmDays::kAll},
        {"Mon-Fri", kMon | kTue | kWed | kThu | kFri},
        {" mon - FRI ", kMon | kTue | kWed | kThu | kFri},
        {"Mon~Fri", kMon | kTue | kWed | kThu | kFri},
        {"weekdays", kMon | kTue | kWed | kThu | kFri},
        {"Weekends", kSat | kSun},
        {"Sat Sun", kSat | kSun},
        {"sun/sat", kSat | kSun},
        {"Fri-Mon", kFri | kSat | kSun | kMon},
        {"Wed-Wed", kWed},
        {"Mon Wed  Fri", kMon | kWed | kFri},
        {"Mon-Tue Thu-Fri", kMon | kTue | kThu | kFri},
        {"Tue Tue", kTue},
        {"月-金", kMon | kTue | kWed | kThu | kFri},
        {"月〜金", kMon | kTue | kWed | kThu | kFri},
        {"土日", kSat | kSun},
        {"月水金", kMon | kWed | kFri},
        {"土曜日・日曜日", kSat | kSun},
        {"月曜、木曜", kMon | kThu},
        {"平日", kMon | kTue | kWed | kThu | kFri},
        {"週末", kSat | kSun},
        {"Sat 日", kSat | kSun},
        // Not days: a misspelling, a word, a range without an end, names run
        // together, another field's text.
        {"Mon-Fir", std::nullopt},
        {"Monday", std::nullopt},
        {"Mon-", std::nullopt},
        {"-Fri", std::nullopt},
        {"MonTue", std::nullopt},
        {"every day", std::nullopt},
        {"07:30:00", std::nullopt},
        {"wake.wav", std::nullopt},
        {"Mon - - Fri", std::nullopt},
        {"\xff\xfe", std::nullopt},
        {"月-", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.field);
        const std::optional<AlarmDays> days = ParseAlarmDays(row.field);
        ASSERT_EQ(days.has_value(), row.mask.has_value());
        if (days) {
            EXPECT_EQ(days->Mask(), *row.mask);
        }
    }
}

// What the clock writes reads back as the same days, for every set of days.
TEST(AlarmDaysTest, TheFieldWrittenReadsBackAsItsDays)
{
    const struct {
        std::uint8_t mask;
        const char* field;
    } rows[] = {
        {AlarmDays::kAll, ""},
        {kMon | kTue | kWed | kThu | kFri, "Mon-Fri"},
        {kSat | kSun, "Sat Sun"},
        {kMon | kWed | kThu | kFri, "Mon Wed-Fri"},
        {kFri | kSat | kSun | kMon, "Mon Fri-Sun"},
        {kSun, "Sun"},
        {kMon | kTue, "Mon Tue"},
        {AlarmDays::kAll ^ kSun, "Mon-Sat"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(AlarmDaysField(AlarmDays::Of(row.mask)), row.field);
    }
    for (unsigned mask = 1; mask <= AlarmDays::kAll; ++mask) {
        const AlarmDays days = AlarmDays::Of(static_cast<std::uint8_t>(mask));
        const std::optional<AlarmDays> again = ParseAlarmDays(AlarmDaysField(days));
        ASSERT_TRUE(again.has_value()) << mask;
        EXPECT_EQ(again->Mask(), mask);
    }
}

// The day of a local second: 1970-01-01 was a Thursday, and days before it
// count back.
TEST(AlarmDaysTest, TheWeekdayOfALocalSecond)
{
    const struct {
        LocalTimeValue second;
        int weekday;
    } rows[] = {
        {0, 4},
        {86399, 4},
        {86400, 5},
        {-1, 3},
        {-86400, 3},
        {-86401, 2},
        {1799020800, 1},  // 2027-01-04 00:00, a Monday
        {1799020800 - 1, 0},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(AlarmDays::WeekdayOf(row.second), row.weekday) << row.second;
    }
}

}  // namespace

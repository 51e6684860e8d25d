// The days of the week an alarm rings on: the optional fourth field of its
// line in "Qarn.txt", read from UTF-8 text.
//
//   days   = "" | "daily" | "毎日" | item { [sep] item }
//   item   = day | day "-" day | "weekdays" | "weekends" | "平日" | "週末"
//   day    = "Mon" | "Tue" | "Wed" | "Thu" | "Fri" | "Sat" | "Sun"
//          | ("月" | "火" | "水" | "木" | "金" | "土" | "日") ["曜" ["日"]]
//   sep    = spaces, tabs, "/", "・" or "、"
//
// Case and spaces do not matter ("mon - FRI"); a range may wrap past Sunday
// ("Fri-Mon" is Friday to Monday); Japanese days may follow each other
// without a separator ("土日", "月水金"); "~" and "〜" may stand for "-".
//
//   ParseAlarmDays("Mon-Fri") == AlarmDays::Weekdays()
//   ParseAlarmDays("Sat Sun") == ParseAlarmDays("土日")
//   ParseAlarmDays("Mon-Fir") == std::nullopt
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "clock/shown/LocalTime.h"

class AlarmDays {
public:
    // Sunday is 0, as the days of 1970-01-01 (a Thursday, 4) count them.
    static constexpr std::uint8_t kAll = 0x7F;

    constexpr AlarmDays() = default;
    static constexpr AlarmDays Every() { return AlarmDays(kAll); }
    static constexpr AlarmDays Weekdays() { return AlarmDays(0x3E); }
    static constexpr AlarmDays Weekends() { return AlarmDays(0x41); }
    static constexpr AlarmDays Of(std::uint8_t mask) { return AlarmDays(mask & kAll); }

    constexpr std::uint8_t Mask() const { return m_mask; }
    constexpr bool IsEvery() const { return m_mask == kAll; }
    constexpr bool Has(int weekday) const { return (m_mask >> weekday) & 1; }
    // Whether it rings on the day of the local second value.
    bool RingsOn(LocalTimeValue value) const { return Has(WeekdayOf(value)); }
    constexpr bool operator==(AlarmDays other) const { return m_mask == other.m_mask; }
    constexpr bool operator!=(AlarmDays other) const { return m_mask != other.m_mask; }

    // 0 for Sunday to 6 for Saturday.
    static int WeekdayOf(LocalTimeValue value);

private:
    constexpr explicit AlarmDays(std::uint8_t mask) : m_mask(mask) {}
    std::uint8_t m_mask = 0;
};

// None when text does not read as days, or names none.
std::optional<AlarmDays> ParseAlarmDays(std::string_view text);

// The days in names (Sunday first) from Monday on, three days or more in a
// row as a range: "Mon-Fri", "Sat Sun", "Mon Wed-Fri", "Mon Fri-Sun".
// Empty for none.
std::string AlarmDaysText(AlarmDays days, const std::array<std::string, 7>& names,
                          const std::string& to, const std::string& separator);

// The field as the clock writes it: "" for every day, else AlarmDaysText
// in the English names.
std::string AlarmDaysField(AlarmDays days);

#include "time/DayNumber.h"

namespace {
// Day number of the day before 0000-03-01 in the proleptic Gregorian calendar.
constexpr std::int32_t kMarchBasedOffset = 1721119;
}  // namespace

// Months counted from March, so that the leap day ends the year.
std::int32_t DayNumber(std::uint16_t year, std::uint16_t month, std::uint16_t day)
{
    std::int32_t y = year;
    std::int32_t m = month;
    if (m > 2) {
        m -= 3;  // [0, 9]: March..December
    } else {
        m += 9;  // [10, 11]: January, February of the previous year
        y -= 1;
    }
    const std::int32_t century = y / 100;
    const std::int32_t yearOfCentury = y - 100 * century;  // [0, 99]
    return (146097 * century) / 4 + (1461 * yearOfCentury) / 4 + (153 * m + 2) / 5 + day
        + kMarchBasedOffset;
}

CalendarDate FromDayNumber(std::int32_t dayNumber)
{
    std::int32_t j = dayNumber - kMarchBasedOffset;
    std::int32_t y = (4 * j - 1) / 146097;  // century
    j = 4 * j - 1 - 146097 * y;
    std::int32_t d = j / 4;  // day of the century
    j = (4 * d + 3) / 1461;  // year of the century
    d = 4 * d + 3 - 1461 * j;
    d = (d + 4) / 4;  // day of the March-based year, [1, 366]
    std::int32_t m = (5 * d - 3) / 153;  // [0, 11], 0 = March
    d = 5 * d - 3 - 153 * m;
    d = (d + 5) / 5;  // day of the month, [1, 31]
    y = 100 * y + j;
    if (m < 10) {
        m += 3;
    } else {
        m -= 9;
        y += 1;
    }
    return CalendarDate{static_cast<std::uint16_t>(y), static_cast<std::uint16_t>(m),
                        static_cast<std::uint16_t>(d)};
}

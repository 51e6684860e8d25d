// Gregorian calendar dates and their day numbers (the Julian day number of
// the date's noon): DayNumber(1900, 1, 1) == 2415021.
#pragma once

#include <cstdint>

struct CalendarDate {
    std::uint16_t year;
    std::uint16_t month;  // 1..12
    std::uint16_t day;    // 1..31
};

// Day number of 1900-01-01, the NTP epoch.
constexpr std::int32_t kNtpEpochDayNumber = 2415021;

std::int32_t DayNumber(std::uint16_t year, std::uint16_t month, std::uint16_t day);
CalendarDate FromDayNumber(std::int32_t dayNumber);

// The broken-down UTC time record: on Windows the platform's own,
// elsewhere declared here with the same layout of eight unsigned 16-bit
// fields.
#pragma once

#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#else
struct SYSTEMTIME {
    std::uint16_t wYear;
    std::uint16_t wMonth;      // 1..12
    std::uint16_t wDayOfWeek;  // 0 = Sunday
    std::uint16_t wDay;        // 1..31
    std::uint16_t wHour;
    std::uint16_t wMinute;
    std::uint16_t wSecond;
    std::uint16_t wMilliseconds;
};
#endif

static_assert(sizeof(SYSTEMTIME) == 16, "SYSTEMTIME is eight 16-bit fields");

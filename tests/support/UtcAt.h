// An instant of UTC from its calendar fields, by the date arithmetic
// (DayNumber) the clock itself uses: what the tests build their instants
// with.
#pragma once

#include <cstdint>

#include "time/DayNumber.h"
#include "time/NtpTime.h"

inline CNtpTime UtcAt(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                      int ms = 0)
{
    const std::int64_t days = std::int64_t{DayNumber(static_cast<std::uint16_t>(year),
                                                     static_cast<std::uint16_t>(month),
                                                     static_cast<std::uint16_t>(day))}
        - DayNumber(1970, 1, 1);
    const std::int64_t seconds = days * 86400 + std::int64_t{hour} * 3600
        + std::int64_t{minute} * 60 + second;
    return CNtpTime::FromUnixTime(seconds, static_cast<std::uint32_t>(ms) * 1000000u);
}

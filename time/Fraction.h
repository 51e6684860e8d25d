// Conversions of the 32-bit NTP fraction of a second. Milliseconds become a
// fraction by a table scaled by 2^32; every other direction scales by
// 2^32 - 1, so fractions from 4292819812 upward give 1000 ms.
#pragma once

#include <cstdint>

// ms: 0..999.
std::uint32_t MillisecondsToFraction(std::uint16_t ms);
std::uint16_t FractionToMilliseconds(std::uint32_t fraction);
double FractionToSeconds(std::uint32_t fraction);

// Instants of December 2026 for the tick's tests, and Tokyo's bias, where
// 03:00:00 UTC is 12:00:00 on the face.
#pragma once

#include <cstdint>

#include "time/NtpTime.h"

inline CNtpTime Utc(int day, int hour, int minute, int second, int ms = 0)
{
    return CNtpTime::FromSystemTime(SYSTEMTIME{
        2026, 12, 0, static_cast<std::uint16_t>(day), static_cast<std::uint16_t>(hour),
        static_cast<std::uint16_t>(minute), static_cast<std::uint16_t>(second),
        static_cast<std::uint16_t>(ms)});
}

constexpr std::int64_t kTokyoBias = -540 * 60;

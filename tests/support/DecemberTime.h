// Instants of December 2026 for the tick's tests, and Tokyo's bias, where
// 03:00:00 UTC is 12:00:00 on the face.
#pragma once

#include <cstdint>

#include "tests/support/UtcAt.h"
#include "time/NtpTime.h"

inline CNtpTime Utc(int day, int hour, int minute, int second, int ms = 0)
{
    return UtcAt(2026, 12, day, hour, minute, second, ms);
}

constexpr std::int64_t kTokyoBias = -540 * 60;

// The corrected local time the clock shows: the UTC clock plus the offset
// measured against the time server, in the zone's standard time (daylight
// saving is never added), as a count of seconds since 1970-01-01 00:00 of
// that standard time.
//
//   LocalTimeValue v = CorrectedLocalTime(CNtpTime::Now(), 2.5, -540 * 60);
//   FormatLocalTime(v, "%H:%M:%S") == "07:30:00"
#pragma once

#include <cstdint>
#include <string>

#include "time/NtpTime.h"

using LocalTimeValue = std::int64_t;

// zoneBias: seconds, UTC = local standard time + zoneBias.
LocalTimeValue CorrectedLocalTime(const CNtpTime& utcNow, double offset, std::int64_t zoneBias);

// The day of value, counted from 1970-01-01 (negative before it).
LocalTimeValue LocalDay(LocalTimeValue value);

// strftime of value with format into at most 127 bytes; empty when that fails.
std::string FormatLocalTime(LocalTimeValue value, const char* format);

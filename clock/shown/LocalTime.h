// The corrected local time the clock shows: the UTC clock plus the offset
// measured against the time server, in the zone's standard time (daylight
// saving is never added), as a count of seconds since 1970-01-01 00:00 of
// that standard time.
//
// Its texts are made here, with plain arithmetic: each tick makes one.
//
//   LocalTimeValue v = CorrectedLocalTime(CNtpTime::Now(), 2.5, -540 * 60);
//   TimeOfDayText(v) == "07:30:00"; DateText(v) == "2026年12月23日"
#pragma once

#include <cstdint>
#include <string>

#include "time/DayNumber.h"
#include "time/NtpTime.h"

using LocalTimeValue = std::int64_t;

// zoneBias: seconds, UTC = local standard time + zoneBias.
LocalTimeValue CorrectedLocalTime(const CNtpTime& utcNow, double offset, std::int64_t zoneBias);

// The day of value, counted from 1970-01-01 (negative before it).
LocalTimeValue LocalDay(LocalTimeValue value);
constexpr LocalTimeValue kSecondsPerDay = 86400;

// The calendar date of value.
CalendarDate LocalDate(LocalTimeValue value);
// The date of value as "YYYY年MM月DD日", as the "%Y年%m月%d日" format gives
// it from 1000 to 9999, with plain arithmetic.
std::string DateText(LocalTimeValue value);
// The time of day of value as "HH:MM:SS", as the "%H:%M:%S" format gives it.
std::string TimeOfDayText(LocalTimeValue value);

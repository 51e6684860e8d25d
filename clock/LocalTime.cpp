#include "clock/LocalTime.h"

#include <ctime>

#include "time/DayNumber.h"

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
const std::int32_t kDayNumber1970 = DayNumber(1970, 1, 1);

}  // namespace

// Plain arithmetic on the corrected UTC seconds: no conversion through the
// system's local time, which would add daylight saving around its changes.
LocalTimeValue CorrectedLocalTime(const CNtpTime& utcNow, double offset, std::int64_t zoneBias)
{
    return utcNow.Plus(offset).UnixSeconds() - zoneBias;
}

LocalTimeValue LocalDay(LocalTimeValue value)
{
    // Floor division: values before 1970 are negative.
    const LocalTimeValue days = value / kSecondsPerDay;
    return value % kSecondsPerDay < 0 ? days - 1 : days;
}

std::string FormatLocalTime(LocalTimeValue value, const char* format)
{
    const std::int64_t days = LocalDay(value);
    const std::int64_t seconds = value - days * kSecondsPerDay;
    const std::int32_t dayNumber = static_cast<std::int32_t>(days + kDayNumber1970);
    const CalendarDate date = FromDayNumber(dayNumber);
    std::tm fields{};
    fields.tm_year = date.year - 1900;
    fields.tm_mon = date.month - 1;
    fields.tm_mday = date.day;
    fields.tm_hour = static_cast<int>(seconds / 3600);
    fields.tm_min = static_cast<int>(seconds / 60 % 60);
    fields.tm_sec = static_cast<int>(seconds % 60);
    fields.tm_wday = (dayNumber + 1) % 7;
    fields.tm_yday = dayNumber - DayNumber(date.year, 1, 1);
    char text[128];
    const std::size_t length = std::strftime(text, sizeof text, format, &fields);
    return std::string(text, length);
}

// Any timestamp through the calendar and back, and any day number through a
// date and back, held against std::chrono's civil calendar: the fields are
// in range and name the timestamp's own second in the window of its era,
// back from the fields is the timestamp to the nearest millisecond, and the
// day numbers agree with the calendar's count of days.
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "time/DayNumber.h"
#include "time/NtpTime.h"

namespace {

void Require(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

// Day number of 1970-01-01, where std::chrono's system days count from.
constexpr std::int64_t kUnixEpochDayNumber = 2440588;
constexpr std::int64_t kNtpToUnixSeconds = 2208988800;  // 1900 to 1970

std::chrono::sys_days CivilDays(int year, unsigned month, unsigned day)
{
    return std::chrono::sys_days{std::chrono::year_month_day{
        std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}}};
}

void CheckTimestamp(const std::uint8_t* bytes)
{
    const CNtpTime time = CNtpTime::FromNetwork(bytes);
    const SYSTEMTIME st = time.ToSystemTime();
    Require(st.wMonth >= 1 && st.wMonth <= 12 && st.wDay >= 1 && st.wDay <= 31);
    Require(st.wHour < 24 && st.wMinute < 60 && st.wSecond < 60 && st.wMilliseconds <= 1000);
    const std::chrono::year_month_day date{std::chrono::year{st.wYear},
                                           std::chrono::month{st.wMonth},
                                           std::chrono::day{st.wDay}};
    Require(date.ok());
    const std::chrono::sys_days days{date};
    Require(std::chrono::weekday{days}.c_encoding() == st.wDayOfWeek);

    // The era window: a seconds word with its top bit set is in era 0.
    const std::int64_t era = (time.Seconds() & 0x80000000u) != 0 ? 0 : 1;
    const std::int64_t unixSeconds =
        std::int64_t{time.Seconds()} + (era << 32) - kNtpToUnixSeconds;
    Require(days.time_since_epoch().count() * 86400 + st.wHour * 3600 + st.wMinute * 60
                + st.wSecond
            == unixSeconds);

    // Back: the nearest millisecond, the milliseconds being rounded (1000
    // for the last half millisecond of a second, the next second's start).
    const double ahead = CNtpTime::FromSystemTime(st).Diff(time);
    Require(std::fabs(ahead) <= 0.0005 + 1e-9);
}

void CheckDayNumber(const std::uint8_t* bytes)
{
    // Years 1 to 9999.
    const std::int32_t first = DayNumber(1, 1, 1);
    const std::int32_t last = DayNumber(9999, 12, 31);
    const std::uint32_t raw = std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16
        | std::uint32_t{bytes[2]} << 8 | bytes[3];
    const std::int32_t number =
        first + static_cast<std::int32_t>(raw % static_cast<std::uint32_t>(last - first + 1));
    const CalendarDate date = FromDayNumber(number);
    Require(DayNumber(date.year, date.month, date.day) == number);
    const std::chrono::year_month_day civil{
        std::chrono::year{date.year}, std::chrono::month{date.month},
        std::chrono::day{date.day}};
    Require(civil.ok());
    Require(CivilDays(date.year, date.month, date.day).time_since_epoch().count()
                + kUnixEpochDayNumber
            == number);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 12) {
        return 0;
    }
    CheckTimestamp(data);
    CheckDayNumber(data + 8);
    return 0;
}

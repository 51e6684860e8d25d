/*
 * Turns corrected UTC into a count of local seconds, and that count into a day, a date and texts.
 * The date and time of day both rest on LocalDay rounding down, which keeps them right before
 * 1970.
 */
#include "clock/shown/LocalTime.h"

#include "time/DayNumber.h"

namespace {

const std::int32_t kDayNumber1970 = DayNumber(1970, 1, 1);

}  // namespace

// Plain arithmetic on the corrected UTC seconds: no conversion through the
// system's local time, which would add daylight saving around its changes.
LocalTimeValue CorrectedLocalTime(const CNtpTime& utcNow, double offset, std::int64_t zoneBias)
{
    // The bias is subtracted: -32400, nine hours ahead of UTC, adds 32400 seconds.
    return utcNow.Plus(offset).UnixSeconds() - zoneBias;
}

LocalTimeValue LocalDay(LocalTimeValue value)
{
    // Floor division: values before 1970 are negative.
    const LocalTimeValue days = value / kSecondsPerDay;
    // For -1 the quotient is 0 and the remainder -1, giving day -1; -86400 leaves no remainder and
    // is day -1 already.
    return value % kSecondsPerDay < 0 ? days - 1 : days;
}

CalendarDate LocalDate(LocalTimeValue value)
{
    return FromDayNumber(static_cast<std::int32_t>(LocalDay(value) + kDayNumber1970));
}

std::string DateText(LocalTimeValue value)
{
    const CalendarDate date = LocalDate(value);
    const auto digits = [](int number, int width) {
        std::string text(static_cast<std::size_t>(width), '0');
        // Fills from the right, so 7 in width 2 gives "07"; digits beyond the width are dropped.
        for (int i = width - 1; i >= 0; --i, number /= 10) {
            text[static_cast<std::size_t>(i)] = static_cast<char>('0' + number % 10);
        }
        return text;
    };
    return digits(date.year, 4) + "年" + digits(date.month, 2) + "月" + digits(date.day, 2) + "日";
}

std::string TimeOfDayText(LocalTimeValue value)
{
    // Stays within 0 to 86399 even for negative values: -1 gives 86399, shown as 23:59:59.
    const LocalTimeValue second = value - LocalDay(value) * kSecondsPerDay;
    const int fields[3] = {static_cast<int>(second / 3600), static_cast<int>(second / 60 % 60),
                           static_cast<int>(second % 60)};
    std::string text = "00:00:00";
    for (int i = 0; i < 3; ++i) {
        text[i * 3] = static_cast<char>('0' + fields[i] / 10);
        text[i * 3 + 1] = static_cast<char>('0' + fields[i] % 10);
    }
    return text;
}

// The socket layer, the time zone and the program's text output on POSIX
// systems.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "platform/Application.h"
#include "platform/DiagnosticText.h"

namespace platform {

bool StartSockets()
{
    // BSD sockets need no start-up.
    return true;
}

std::int32_t ZoneBiasMinutesAt(std::int64_t unixSeconds)
{
    const std::time_t at = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    if (localtime_r(&at, &local) == nullptr) {
        return ZoneStandardBiasMinutesAt(unixSeconds);
    }
    return static_cast<std::int32_t>(-local.tm_gmtoff / 60);
}

namespace {

// The offset of the nearest period before at (direction -1) or after it
// (+1), within a year, whose daylight flag is not daylightSaving; none
// when there is none.
std::optional<long> NearestOtherOffset(std::time_t at, bool daylightSaving, std::time_t direction)
{
    // Every half day: a period of the other flag (a season, Ramadan) lasts
    // longer than that.
    constexpr std::time_t kStep = 43200;
    constexpr int kSteps = 2 * 366;
    for (int step = 1; step <= kSteps; ++step) {
        const std::time_t when = at + direction * kStep * step;
        std::tm local{};
        if (localtime_r(&when, &local) != nullptr && local.tm_isdst >= 0
            && (local.tm_isdst > 0) != daylightSaving) {
            return local.tm_gmtoff;
        }
    }
    return std::nullopt;
}

}  // namespace

std::int32_t ZoneStandardBiasMinutesAt(std::int64_t unixSeconds)
{
    tzset();
    const std::time_t at = static_cast<std::time_t>(unixSeconds);
    std::tm inForce{};
    if (localtime_r(&at, &inForce) == nullptr) {
        return static_cast<std::int32_t>(timezone / 60);  // seconds west of UTC
    }
    // Of the periods of the other flag on either side, the one whose offset
    // lies nearer the offset in force is the same season's other half; a
    // zone that moved across the date line (Pacific/Apia in December 2011)
    // has the other far away.
    const long offset = inForce.tm_gmtoff;
    const bool daylightSaving = inForce.tm_isdst > 0;
    const std::optional<long> before = NearestOtherOffset(at, daylightSaving, -1);
    const std::optional<long> after = NearestOtherOffset(at, daylightSaving, 1);
    std::optional<long> other = before;
    if (!before || (after && std::labs(*after - offset) < std::labs(*before - offset))) {
        other = after;
    }
    // The lower of the two is standard time: daylight saving is added, or
    // (as the files model Dublin's winter) the season that is negative.
    const long standard = other ? std::min(offset, *other) : offset;
    return static_cast<std::int32_t>(-standard / 60);
}

void ReportDiagnostic(const std::string& line)
{
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name,
                 ShownOnTerminal(line).c_str());
}

void ShowCommandLineText(const CommandLineText& shown)
{
    std::FILE* out = shown.isError ? stderr : stdout;
    std::fputs(shown.text.c_str(), out);
    std::fflush(out);
}

}  // namespace platform

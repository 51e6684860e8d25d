// The socket layer, the time zone and the program's text output on POSIX
// systems.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/Application.h"

namespace platform {

BOOL StartSockets()
{
    // BSD sockets need no start-up.
    return TRUE;
}

std::int32_t ZoneStandardBiasMinutes()
{
    return ZoneStandardBiasMinutesAt(static_cast<std::int64_t>(std::time(nullptr)));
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

std::int32_t ZoneStandardBiasMinutesAt(std::int64_t unixSeconds)
{
    tzset();
    const std::time_t at = static_cast<std::time_t>(unixSeconds);
    std::tm inForce{};
    if (localtime_r(&at, &inForce) == nullptr) {
        return static_cast<std::int32_t>(timezone / 60);  // seconds west of UTC
    }
    // Every half day outwards, nearest first: a period of the other flag
    // (a season, Ramadan) lasts longer than that.
    constexpr std::time_t kStep = 43200;
    constexpr int kSteps = 2 * 366;
    long standard = inForce.tm_gmtoff;
    for (int step = 1; step <= kSteps; ++step) {
        bool found = false;
        for (const std::time_t direction : {-1, 1}) {
            const std::time_t when = at + direction * kStep * step;
            std::tm local{};
            if (localtime_r(&when, &local) != nullptr && local.tm_isdst >= 0
                && (local.tm_isdst > 0) != (inForce.tm_isdst > 0)) {
                standard = std::min(standard, local.tm_gmtoff);
                found = true;
                break;
            }
        }
        if (found) {
            break;
        }
    }
    return static_cast<std::int32_t>(-standard / 60);
}

void ReportDiagnostic(const std::string& line)
{
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, line.c_str());
}

void ShowCommandLineText(const CommandLineText& shown)
{
    std::FILE* out = shown.isError ? stderr : stdout;
    std::fputs(shown.text.c_str(), out);
    std::fflush(out);
}

}  // namespace platform

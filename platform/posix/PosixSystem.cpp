// The socket layer, the time zone and the program's text output on POSIX
// systems.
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
    tzset();
    // Standard time is the zone's lowest offset in the year: daylight saving
    // only adds to it. glibc's timezone will not do: where the zone files
    // model the winter as a negative daylight saving (Europe/Dublin), it
    // names the summer's offset, an hour off what Windows shows.
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    utc.tm_mon = 0;
    utc.tm_mday = 1;
    utc.tm_hour = 12;  // each day's noon, clear of every change of the clocks
    utc.tm_min = 0;
    utc.tm_sec = 0;
    const std::time_t firstNoon = timegm(&utc);
    long lowest = 0;
    bool any = false;
    for (int day = 0; day < 366 && firstNoon != static_cast<std::time_t>(-1); ++day) {
        const std::time_t at = firstNoon + static_cast<std::time_t>(day) * 86400;
        std::tm local{};
        if (localtime_r(&at, &local) != nullptr && (!any || local.tm_gmtoff < lowest)) {
            lowest = local.tm_gmtoff;
            any = true;
        }
    }
    // timezone: seconds west of UTC in standard time.
    return static_cast<std::int32_t>(any ? -lowest / 60 : timezone / 60);
}

void ReportDiagnostic(const std::string& line)
{
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, line.c_str());
}

void ShowCommandLineText(const std::string& text, bool isError)
{
    std::FILE* out = isError ? stderr : stdout;
    std::fputs(text.c_str(), out);
    std::fflush(out);
}

}  // namespace platform

// The socket layer and the time zone on POSIX systems.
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
    // timezone: seconds west of UTC in standard time.
    return static_cast<std::int32_t>(timezone / 60);
}

}  // namespace platform

#include "time/UtcClock.h"

#include <ctime>

CNtpTime ReadSystemUtcClock()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return CNtpTime::FromUnixTime(now.tv_sec, static_cast<std::uint32_t>(now.tv_nsec));
}

#include "time/UtcClock.h"

#include <ctime>

SYSTEMTIME ReadSystemUtcClock()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm fields{};
    gmtime_r(&now.tv_sec, &fields);
    SYSTEMTIME st{};
    st.wYear = static_cast<std::uint16_t>(fields.tm_year + 1900);
    st.wMonth = static_cast<std::uint16_t>(fields.tm_mon + 1);
    st.wDayOfWeek = static_cast<std::uint16_t>(fields.tm_wday);
    st.wDay = static_cast<std::uint16_t>(fields.tm_mday);
    st.wHour = static_cast<std::uint16_t>(fields.tm_hour);
    st.wMinute = static_cast<std::uint16_t>(fields.tm_min);
    st.wSecond = static_cast<std::uint16_t>(fields.tm_sec);
    st.wMilliseconds = static_cast<std::uint16_t>(now.tv_nsec / 1000000);  // truncated
    return st;
}

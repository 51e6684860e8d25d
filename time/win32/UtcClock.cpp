#include "time/UtcClock.h"

namespace {
UtcClockSource g_source = nullptr;
}  // namespace

SYSTEMTIME ReadSystemUtcClock()
{
    SYSTEMTIME now{};
    GetSystemTime(&now);  // whole milliseconds
    return now;
}

SYSTEMTIME ReadUtcClock()
{
    return g_source != nullptr ? g_source() : ReadSystemUtcClock();
}

void SetUtcClockSource(UtcClockSource source)
{
    g_source = source;
}

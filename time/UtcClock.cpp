#include "time/UtcClock.h"

namespace {
UtcClockSource g_source = nullptr;
}  // namespace

SYSTEMTIME ReadUtcClock()
{
    return g_source != nullptr ? g_source() : ReadSystemUtcClock();
}

void SetUtcClockSource(UtcClockSource source)
{
    g_source = source;
}

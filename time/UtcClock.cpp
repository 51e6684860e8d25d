#include "time/UtcClock.h"

namespace {
UtcClockSource g_source = nullptr;
}  // namespace

CNtpTime ReadUtcClock()
{
    return g_source != nullptr ? g_source() : ReadSystemUtcClock();
}

void SetUtcClockSource(UtcClockSource source)
{
    g_source = source;
}

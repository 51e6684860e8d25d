#include "time/UtcClock.h"

SYSTEMTIME ReadSystemUtcClock()
{
    SYSTEMTIME now{};
    GetSystemTime(&now);  // whole milliseconds
    return now;
}

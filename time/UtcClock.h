// The one reading of the platform's UTC clock, behind a seam that tests
// replace: CNtpTime::Now and everything built on it read through here.
#pragma once

#include "time/SystemTime.h"

using UtcClockSource = SYSTEMTIME (*)();

// The current UTC time with whole milliseconds, never rounded up.
SYSTEMTIME ReadUtcClock();
// The platform's clock itself.
SYSTEMTIME ReadSystemUtcClock();
// Makes ReadUtcClock call source; nullptr restores the platform's clock.
void SetUtcClockSource(UtcClockSource source);

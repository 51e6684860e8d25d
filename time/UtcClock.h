// The one reading of the platform's UTC clock: CNtpTime::Now and everything
// built on it read through here. Tests give the clock's parts clocks of
// their own instead.
#pragma once

#include "time/NtpTime.h"

// The current UTC time at the clock's own resolution, truncated into the
// fraction and never rounded up, so that a second never begins early:
// CLOCK_REALTIME's nanoseconds on POSIX; GetSystemTimePreciseAsFileTime on
// Windows where the system has it, GetSystemTimeAsFileTime (one scheduler
// tick) where it does not.
CNtpTime ReadSystemUtcClock();

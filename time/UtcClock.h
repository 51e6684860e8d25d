// The one reading of the platform's UTC clock, behind a seam that tests
// replace: CNtpTime::Now and everything built on it read through here.
#pragma once

#include "time/NtpTime.h"

using UtcClockSource = CNtpTime (*)();

// The current UTC time at the clock's own resolution, truncated into the
// fraction and never rounded up, so that a second never begins early.
CNtpTime ReadUtcClock();
// The platform's clock itself: CLOCK_REALTIME's nanoseconds on POSIX;
// GetSystemTimePreciseAsFileTime on Windows where the system has it,
// GetSystemTimeAsFileTime (one scheduler tick) where it does not.
CNtpTime ReadSystemUtcClock();
// Makes ReadUtcClock call source; nullptr restores the platform's clock.
void SetUtcClockSource(UtcClockSource source);

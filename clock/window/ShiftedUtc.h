// For the tests only: the system's UTC clock moved by the seconds held in
// the file that CLOCK_UTC_SHIFT_FILE names ("+10", "-25.5"), read again at
// each reading, so that a test can set one program's clock ahead or back
// where no preloaded library reaches it (the Windows build under wine).
// No file, or no number in it, moves nothing.
#pragma once

#include "time/NtpTime.h"

CNtpTime ShiftedUtcNow();

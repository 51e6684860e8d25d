// What the application object takes from the platform: the program's run,
// the socket layer's start-up, a message box and the time zone.
#pragma once

#include <cstdint>

#include "time/SystemTime.h"

namespace platform {

// Sets up the window system, calls initInstance once and returns the
// program's exit code.
int RunApplication(int argc, char** argv, BOOL (*initInstance)());

// Starts the socket layer for the whole run; FALSE when it cannot.
BOOL StartSockets();

// A modal box showing the string resource stringId with an OK button,
// titled with the executable's name.
void ShowMessageBox(int stringId);

// The zone's standard-time bias in minutes, daylight saving left out:
// UTC = local standard time + bias (-540 nine hours east of UTC).
std::int32_t ZoneStandardBiasMinutes();

}  // namespace platform

// CClockApp: the program. It starts the socket layer, then runs the clock's
// window until it is closed.
#pragma once

#include "time/SystemTime.h"

class CClockApp final {
public:
    // FALSE always: the program ends when the window closes.
    BOOL InitInstance();
};

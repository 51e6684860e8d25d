// CClockApp: the program. It starts the socket layer, then runs the clock's
// window until it is closed.
#pragma once

#include "time/SystemTime.h"

class CClockApp final {
public:
    // resyncMilliseconds: how often the window asks the time server again.
    explicit CClockApp(unsigned resyncMilliseconds);

    // FALSE always: the program ends when the window closes.
    BOOL InitInstance();

private:
    const unsigned m_resyncMilliseconds;
};

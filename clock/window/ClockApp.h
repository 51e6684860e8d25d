// CClockApp: the program. It starts the socket layer, then runs the clock's
// window until it is closed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "clock/sync/OffsetSource.h"
#include "clock/window/ClockDlg.h"
#include "clock/window/CommandLine.h"

// The program's sources: the system's clocks, the schedule file, the
// system's sound player, the servers with their names and the sync period;
// no settings store and the standard time, until the caller says otherwise.
ClockSources ProgramSources(std::vector<OffsetSource*> servers, std::vector<std::string> names,
                            unsigned resyncMilliseconds);

class CClockApp final {
public:
    // resyncMilliseconds: how often the window asks the time server again;
    // utcNow: the UTC clock it corrects.
    CClockApp(unsigned resyncMilliseconds, CNtpTime (*utcNow)());

    // What the command line asked for: the server every query asks (the
    // built-in one unless set), the zone's time and the window's place.
    // program: the name it was started by.
    void UseCommandLine(const CommandLine& options, const std::string& program);

    // false always: the program ends when the window closes.
    bool InitInstance();

private:
    const unsigned m_resyncMilliseconds;
    CNtpTime (*const m_utcNow)();
    CommandLine m_options;
    std::string m_program;
};

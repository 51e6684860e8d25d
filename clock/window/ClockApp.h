// The program: its command line, then the socket layer, then the clock's
// window until it is closed. CClockApp is the one place the window's parts
// and options are made; each program's main (the clock's, and the test
// builds' of it) only says which build it is.
#pragma once

#include <string>
#include <vector>

#include "clock/sync/OffsetSource.h"
#include "clock/window/ClockDlg.h"
#include "clock/window/CommandLine.h"

// What sets one build of the program apart.
struct ClockBuild {
    // How often the window asks the time server again. The bounds on
    // requests (8 a minute, 32 an hour) still hold: with bursts of 8 and
    // a period under the hour, every sync after the fourth of an hour
    // waits for the hour's first requests to leave it, and has fewer.
    unsigned resyncMilliseconds = kResyncMilliseconds;
    CNtpTime (*utcNow)() = &CNtpTime::Now;  // the UTC clock it corrects
};

// The program's parts: the system's clocks, the schedule file, the
// system's sound player and zone, the servers with their names; no
// settings store until the caller gives one.
ClockParts ProgramParts(std::vector<OffsetSource*> servers, std::vector<std::string> names);

// The program once its command line is read: it starts the socket layer,
// makes the window's parts and options, and runs the window until it is
// closed for good.
class CClockApp final {
public:
    // program: the name it was started by.
    CClockApp(const ClockBuild& build, CommandLine options, std::string program);

    // false always: the program ends when the window closes.
    bool InitInstance();

private:
    const ClockBuild m_build;
    const CommandLine m_options;
    const std::string m_program;
};

// Runs the program with the process's arguments: the command line's own
// answers, or the clock (CClockApp); its exit code.
int RunClockProgram(int argc, char** argv, const ClockBuild& build);

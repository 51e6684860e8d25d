// What the application object takes from the platform: the program's run,
// the socket layer's start-up, a message box, the time zone and the
// program's words to the user outside its window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// Sets up the window system, calls initInstance once and returns the
// program's exit code. Once initInstance has returned, the process ends
// within seconds even if the window system's teardown would hang.
// applicationId names the program to the desktop (its entry's name, the
// window's WM_CLASS and Wayland app id); Windows has no use for it.
int RunApplication(int argc, char** argv, const char* applicationId,
                   const std::function<bool()>& initInstance);

// Starts the socket layer for the whole run; false when it cannot.
bool StartSockets();

// The program was asked to end (SIGTERM, SIGINT; on Windows its console's
// Ctrl-C, Ctrl-Break, close or logoff): the window's loop, once it runs,
// closes the window for it, and what runs before the loop asks this to
// cut its waits short.
bool QuitRequested();

// A modal box with an OK button, titled with the executable's name,
// showing the string resource stringId on Windows and text, its original,
// elsewhere.
void ShowMessageBox(int stringId, const std::string& text);

// The zone's standard-time bias in minutes at unixSeconds, daylight saving
// left out: UTC = local standard time + bias (-540 nine hours east of
// UTC). On POSIX systems it is the standard offset in
// force that day, from the zone database's periods and their daylight
// flags: of the nearest period of the other flag before that day and the
// nearest after it (within a year), the one whose offset is nearer the
// offset in force; then the lower of the two offsets, so that a zone whose
// files model a season as a negative daylight saving (Europe/Dublin,
// Africa/Casablanca) keeps its lower offset all year. Windows gives its
// own standard bias.
std::int32_t ZoneStandardBiasMinutesAt(std::int64_t unixSeconds);
// The bias in force at unixSeconds, daylight saving included, as the
// desktop's clock shows the time: UTC = local wall-clock time + bias.
std::int32_t ZoneBiasMinutesAt(std::int64_t unixSeconds);

// One line of diagnostics, prefixed with the program's name: on stderr; on
// Windows also through OutputDebugString, where a debugger or DebugView
// sees it.
void ReportDiagnostic(const std::string& line);

// What the command line asked for (the usage, the version) or its error,
// before any window.
struct CommandLineText {
    std::string text;      // as a terminal shows it, lines ending in '\n'
    bool isError = false;
    // Where no terminal shows it: a message box, which wraps the lines
    // itself, with its title.
    std::string boxText;
    std::string boxTitle;
};

// On stdout, or stderr when isError; on Windows the same when they lead
// somewhere, else the console the program was started from, else a
// message box.
void ShowCommandLineText(const CommandLineText& shown);

}  // namespace platform

// The clock's context menu: what it offers in the window's state now, and
// the ids its choices come back as.
#pragma once

#include <string>
#include <vector>

#include "platform/Window.h"

enum ClockMenuId : unsigned {
    kMenuStopSound = 1,
    kMenuOnTop,
    kMenuCaption,
    kMenuDaylightSaving,
    kMenuReloadAlarms,
    kMenuAbout,
    kMenuQuit,
    kMenuServers,
    kMenuSnooze,
    kMenuAlarms,
};

struct ClockMenuState {
    bool playing = false;        // a sound plays: it may be stopped or snoozed
    bool onTopPossible = false;  // the window system keeps windows above others
    bool onTop = false;
    bool captionShown = true;
    bool daylightSaving = false;
    // The snooze's length, offered while an alarm rings; 0 while none does.
    int snoozeMinutes = 10;
};

std::vector<platform::MenuItem> ClockMenu(const ClockMenuState& state);

// The About box: the program and its version, the servers asked, and the
// tip's sync lines.
std::string AboutText(const std::string& program, const std::vector<std::string>& servers,
                      const std::string& syncLines);

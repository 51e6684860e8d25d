// The clock's context menu: what it offers in the window's state now, and
// the ids its choices come back as.
#pragma once

#include <string>
#include <vector>

#include "clock/shown/FrameRecord.h"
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

// The About box: the program and its version, the servers asked, the
// tip's sync lines, and how the last seconds were shown (ShownLines).
std::string AboutText(const std::string& program, const std::vector<std::string>& servers,
                      const std::string& syncLines, const std::string& shownLines);

// How the last seconds were shown, a line each, none before any: when
// they were presented and how many missed their refresh where the window
// system tells (feedback), and when they were handed to it otherwise.
std::string ShownLines(const ShownSummary& summary, bool feedback);

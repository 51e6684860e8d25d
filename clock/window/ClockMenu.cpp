#include "clock/window/ClockMenu.h"

#include "clock/shown/Texts.h"
#include "clock/window/CommandLine.h"

std::vector<platform::MenuItem> ClockMenu(const ClockMenuState& state)
{
    std::vector<platform::MenuItem> items;
    if (state.playing) {
        items.push_back({kMenuStopSound, CLOCK_TEXT(MENU_STOP_SOUND), false, false});
        if (state.snoozeMinutes > 0) {
            items.push_back({kMenuSnooze,
                             Filled(CLOCK_TEXT(MENU_SNOOZE), {std::to_string(state.snoozeMinutes)}),
                             false, false});
        }
        items.push_back({});
    }
    if (state.onTopPossible) {
        items.push_back({kMenuOnTop, CLOCK_TEXT(MENU_ON_TOP), true, state.onTop});
    }
    items.push_back({kMenuCaption, CLOCK_TEXT(MENU_CAPTION), true, state.captionShown});
    items.push_back({kMenuDaylightSaving, CLOCK_TEXT(MENU_DAYLIGHT_SAVING), true, state.daylightSaving});
    items.push_back({kMenuServers, CLOCK_TEXT(MENU_SERVERS), false, false});
    items.push_back({});
    items.push_back({kMenuAlarms, CLOCK_TEXT(MENU_ALARMS), false, false});
    items.push_back({kMenuReloadAlarms, CLOCK_TEXT(MENU_RELOAD_ALARMS), false, false});
    items.push_back({kMenuAbout, CLOCK_TEXT(MENU_ABOUT), false, false});
    items.push_back({});
    items.push_back({kMenuQuit, CLOCK_TEXT(MENU_QUIT), false, false});
    return items;
}

std::string AboutText(const std::string& program, const std::vector<std::string>& servers,
                      const std::string& syncLines)
{
    std::string names;
    for (std::size_t i = 0; i < servers.size(); ++i) {
        names += (i == 0 ? "" : ", ") + servers[i];
    }
    return VersionText(program) + Filled(CLOCK_TEXT(ABOUT_SERVERS), {names}) + "\n" + syncLines;
}

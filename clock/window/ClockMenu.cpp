/*
 * Builds the clock's context menu and the texts of its About box from values the caller passes in,
 * keeping no state of its own. ClockMenu lists only the choices that make sense in the state it is
 * given. ShownLines turns the frame record's summary into lines, and its result is meant to be
 * handed to AboutText, which puts it last, under the version, the servers and the sync lines.
 */
#include "clock/window/ClockMenu.h"

#include "clock/shown/Texts.h"
#include "clock/window/CommandLine.h"

std::vector<platform::MenuItem> ClockMenu(const ClockMenuState& state)
{
    std::vector<platform::MenuItem> items;
    if (state.playing) {
        items.push_back({kMenuStopSound, CLOCK_TEXT(MENU_STOP_SOUND), false, false});
        // Nested under playing: a sound with snoozeMinutes at 0 can be stopped but not snoozed.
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
                      const std::string& syncLines, const std::string& shownLines)
{
    std::string names;
    for (std::size_t i = 0; i < servers.size(); ++i) {
        names += (i == 0 ? "" : ", ") + servers[i];
    }
    std::string text =
        VersionText(program) + Filled(CLOCK_TEXT(ABOUT_SERVERS), {names}) + "\n" + syncLines;
    // syncLines may or may not end with a newline, so one is added only when it is lacking. text
    // holds at least the newline put in above, so back() has a character to read.
    if (!shownLines.empty()) {
        text += (text.back() == '\n' ? "" : "\n") + shownLines;
    }
    return text;
}

std::string ShownLines(const ShownSummary& summary, bool feedback)
{
    std::string lines;
    if (!feedback) {
        lines = CLOCK_TEXT(ABOUT_NO_FEEDBACK);
    }
    // With no timed frame there are no figures to show: the result is the no-feedback line alone,
    // or empty when feedback is there.
    if (summary.timed == 0) {
        return lines;
    }
    const std::string times[] = {std::to_string(summary.timed), MillisecondsText(summary.p50),
                                 MillisecondsText(summary.p95), MillisecondsText(summary.max)};
    // told comes from the record and feedback from the caller, so the two can differ. Once told is
    // set, the lines below leave the no-feedback line out, even if feedback is false.
    if (!summary.told) {
        return lines + (lines.empty() ? "" : "\n")
            + Filled(CLOCK_TEXT(ABOUT_SENT), {times[0], times[1], times[2], times[3]});
    }
    const std::string timer = summary.displayRefresh ? CLOCK_TEXT(ABOUT_DISPLAY_REFRESH)
                                                     : CLOCK_TEXT(ABOUT_COMPOSITOR_TIMER);
    return Filled(CLOCK_TEXT(ABOUT_SHOWN), {times[0], times[1], times[2], times[3]}) + "\n"
        + Filled(CLOCK_TEXT(ABOUT_MISSED), {std::to_string(summary.missed),
                                            std::to_string(summary.frames),
                                            std::to_string(summary.early), timer});
}

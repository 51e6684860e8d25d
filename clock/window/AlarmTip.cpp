/*
 * Builds the tip's text about alarms from a state handed in, without reading a clock or a file.
 * AlarmTipLines adds one piece per condition that holds and takes its wording from the text table;
 * for the days it leans on AlarmDaysShown, which leans on DayNames.
 */
#include "clock/window/AlarmTip.h"

#include "clock/shown/Texts.h"

std::array<std::string, 7> DayNames()
{
    return {CLOCK_TEXT(DAY_SUNDAY),   CLOCK_TEXT(DAY_MONDAY), CLOCK_TEXT(DAY_TUESDAY),
            CLOCK_TEXT(DAY_WEDNESDAY), CLOCK_TEXT(DAY_THURSDAY), CLOCK_TEXT(DAY_FRIDAY),
            CLOCK_TEXT(DAY_SATURDAY)};
}

std::string AlarmDaysShown(AlarmDays days)
{
    return days.IsEvery() ? CLOCK_TEXT(EVERY_DAY) : AlarmDaysText(days, DayNames(), "–", " ");
}

std::string AlarmTipLines(const AlarmTipState& state)
{
    std::string lines;
    if (!state.ringingLabel.empty()) {
        lines += "\n" + Filled(CLOCK_TEXT(TIP_RINGING), {state.ringingLabel});
    }
    if (state.snoozedUntil) {
        lines += "\n" + Filled(CLOCK_TEXT(TIP_SNOOZED), {TimeOfDayText(*state.snoozedUntil)});
    }
    // A missing sound device takes the place of the next alarm: with both set, the next alarm is
    // not named.
    if (state.noSoundDevice) {
        lines += "\n" + CLOCK_TEXT(TIP_ALARMS_SILENT);
    } else if (state.next) {
        std::string what = state.next->key;
        // A daily alarm names no days: "07:30:00 (wake)".
        if (!state.next->ring.days.IsEvery()) {
            what += " " + AlarmDaysShown(state.next->ring.days);
        }
        if (!state.next->ring.label.empty()) {
            what += " (" + state.next->ring.label + ")";
        }
        lines += "\n" + Filled(CLOCK_TEXT(TIP_NEXT_ALARM), {what});
    }
    if (state.silentLines > 0) {
        lines += "\n" + Filled(CLOCK_TEXT(TIP_ALARMS_NOT_RINGING), {std::to_string(state.silentLines)});
    }
    return lines;
}

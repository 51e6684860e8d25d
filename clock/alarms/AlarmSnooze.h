// A ringing alarm put off: its ring again at a second of the face's clock.
// Pure: the ticks give it their plans.
//
//   std::optional<AlarmSnooze> snooze = AlarmSnooze{shown + 10 * 60, ring};
//   if (auto again = ApplyTickToSnooze(snooze, plan)) { play(again->sound); }
#pragma once

#include <optional>
#include <string>

#include "clock/alarms/AlarmEntry.h"
#include "clock/shown/TickPlan.h"

// A snooze's length: 1 to 60 minutes, 10 unless chosen.
constexpr int kLeastSnoozeMinutes = 1;
constexpr int kMostSnoozeMinutes = 60;
constexpr int kDefaultSnoozeMinutes = 10;

// The settings' key for the length chosen, and its value read: none when
// it is not a whole number of minutes in range.
constexpr const char* kSnoozeMinutesKey = "alarms/snoozeMinutes";
std::optional<int> ParseSnoozeMinutes(const std::string& text);

struct AlarmSnooze {
    LocalTimeValue at = 0;  // the local second it rings again
    AlarmRing ring;
};

// As an alarm of its second that rings once: the tick whose plan fires
// that second rings it (a late tick, or a step forward of up to
// kMaxCatchUpSeconds, included) and ends the snooze. A larger step or a
// resume that passes it ends it silently, as it leaves the alarms silent;
// a step back puts it off with the face.
std::optional<AlarmRing> ApplyTickToSnooze(std::optional<AlarmSnooze>& snooze, const TickPlan& plan);

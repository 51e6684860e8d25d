// What one display tick does, decided from the corrected instant alone: the
// texts to show, the seconds whose alarms fire and whose alarms are armed
// again, and when the next tick is due. No clock, window or sound here.
//
//   TickPlan plan = PlanTick(utcNow.Plus(offset), zoneBias, lastShown);
//   face.SetText(plan.text);  timer.Start(plan.nextTick);
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "clock/shown/LocalTime.h"
#include "time/DayNumber.h"
#include "time/NtpTime.h"

// A forward step of the shown second up to this many seconds (a late tick,
// a small correction) fires the alarms of the seconds it skipped; a larger
// one (a resume, a large correction) leaves them silent until the next day.
constexpr LocalTimeValue kMaxCatchUpSeconds = 60;
// An alarm is armed again this long after its time, for the next day.
constexpr LocalTimeValue kRearmDelaySeconds = 600;

// Local standard seconds first..last, both included; empty when first > last.
struct SecondSpan {
    LocalTimeValue first = 0;
    LocalTimeValue last = -1;

    bool Empty() const { return first > last; }
    LocalTimeValue Length() const { return Empty() ? 0 : last - first + 1; }
};

struct TickPlan {
    LocalTimeValue second = 0;  // the second shown
    std::string text;           // "%H:%M:%S", the face and the alarms' key
    // The second shown is of another day than the last shown (or the first
    // tick): what names the day is made anew.
    bool newDay = false;
    // Seconds whose armed alarms fire now, oldest first: the newly shown
    // second and, after a step forward of at most kMaxCatchUpSeconds, the
    // seconds it skipped. Empty when the second shown has not changed.
    SecondSpan fire;
    // Alarm times whose alarms are armed again now: kRearmDelaySeconds
    // before every newly shown or skipped second, at most one whole day;
    // empty when the second shown has not changed. It always ends
    // kRearmDelaySeconds before the second shown.
    SecondSpan rearm;
    // From the instant planned for to just after the corrected clock's next
    // whole second, rounded up to the nanosecond: never early.
    std::chrono::nanoseconds nextTick{0};
    // From the second's boundary to the instant planned for, rounded down.
    std::chrono::nanoseconds intoSecond{0};
};

// corrected: the system's UTC clock plus the offset. zoneBias: seconds,
// UTC = local standard time + zoneBias. lastShown: the second the previous
// tick showed, none before the first tick.
TickPlan PlanTick(const CNtpTime& corrected, std::int64_t zoneBias,
                  std::optional<LocalTimeValue> lastShown);

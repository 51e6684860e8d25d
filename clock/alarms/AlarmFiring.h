// The alarms' part of a display tick: which armed alarms sound and which
// are armed again, applied to the schedule from a tick's plan. Pure: the
// caller plays what it returns.
#pragma once

#include <optional>

#include "clock/alarms/AlarmEntry.h"
#include "clock/shown/TickPlan.h"

// Goes through the seconds the tick newly shows or skipped, oldest first,
// as the ticks would have: each fires the armed alarm of its second when
// plan.fire holds it and it rings on that second's day (disarming it;
// never twice for one second), then arms the alarm kRearmDelaySeconds
// before it when plan.rearm holds that. Returns what to ring: the latest
// alarm fired, since a new sound cuts the one before; none when none fired.
std::optional<AlarmRing> ApplyTickToAlarms(AlarmMap& alarms, const TickPlan& plan);

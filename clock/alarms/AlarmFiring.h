// The alarms' part of a display tick: which armed alarms sound and which
// are armed again, applied to the schedule from a tick's plan. Pure: the
// caller plays what it returns.
#pragma once

#include "clock/alarms/AlarmEntry.h"
#include "clock/shown/TickPlan.h"

// Goes through the seconds the tick newly shows or skipped, oldest first,
// as the ticks would have: each fires the armed alarm of its second when
// plan.fire holds it (disarming it; never twice for one second), then arms
// the alarm kRearmDelaySeconds before it when plan.rearm holds that.
// Returns the sound to start: that of the latest alarm fired, since a new
// sound cuts the one before; nullptr when none fired.
SoundBytes ApplyTickToAlarms(AlarmMap& alarms, const TickPlan& plan);

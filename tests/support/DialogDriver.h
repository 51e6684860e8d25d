// Runs the clock's window on Qt's offscreen platform for a test: its
// sources from the simulated clocks and a scripted server, and helpers that
// drive its loop.
#pragma once

#include <chrono>
#include <functional>

#include "clock/sync/BurstPlan.h"
#include "clock/window/ClockDlg.h"
#include "tests/support/SimulatedClocks.h"

// The window's parts: the simulated clocks, source, no alarms and a
// player that records.
ClockParts SimulatedParts(SimulatedClocks& clocks, OffsetSource& source);
// The hourly sync, and bursts of queriesPerSync queries with no spacing.
ClockOptions QuickBursts(unsigned queriesPerSync = timekeeping::kBurstQueries);

// The program's own parts (ProgramParts), asking its built-in server.
ClockParts BuiltInParts();

// Runs the window; body runs inside its loop, then the window closes.
void RunDialog(CClockDlg& clock, const std::function<void()>& body);

// Lets the window's loop run until done() or the time is up.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

// The hourly sync, run to its end; false when it did not end in time.
bool SyncToTheEnd(CClockDlg& clock);

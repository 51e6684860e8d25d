// The tooltip's second line: when the time server last answered, on the
// face's own clock, and the offset it gave; or that none has answered yet.
//
//   SyncStatusText(LastAnswer{...12:00:03..., 2.37}) == "同期 12:00:03 +2.370 秒"
#pragma once

#include <optional>
#include <string>

#include "clock/LocalTime.h"

struct LastAnswer {
    LocalTimeValue shownAt = 0;  // the corrected local second it arrived in
    double offset = 0.0;         // seconds added to the system clock
};

std::string SyncStatusText(const std::optional<LastAnswer>& last);

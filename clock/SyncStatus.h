// The tooltip's second line: when the time server last answered, on the
// face's own clock, and the offset it gave; or that none has answered yet.
//
//   SyncStatusText(LastAnswer{...12:00:03..., 2.37}) == "同期 12:00:03 +2.370 秒"
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "clock/LocalTime.h"

struct LastAnswer {
    LocalTimeValue shownAt = 0;  // the corrected local second it arrived in
    double offset = 0.0;         // seconds added to the system clock
};

std::string SyncStatusText(const std::optional<LastAnswer>& last);

// The line that follows it once the server told the clock to stop asking
// (kiss code DENY or RSTR, in kissCode's four letters): no query is sent
// again until the clock restarts.
//
//   ServerStoppedText(KissCode("DENY")) == "時刻サーバーに拒否されました (DENY): 再起動まで問い合わせません"
std::string ServerStoppedText(std::uint32_t kissCode);

// The tooltip's sync lines: when the time server last answered, on the
// face's own clock, and the offset it gave (or that none has answered
// yet); when the latest sync failed and why; and that the server told the
// clock to stop asking. Times are local standard seconds, as on the face.
//
//   SyncStatusText(LastAnswer{...12:00:03..., 2.37}, now) == "同期 12:00:03 +2.370 秒"
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "clock/shown/LocalTime.h"
#include "clock/sync/Measurement.h"

struct LastAnswer {
    LocalTimeValue shownAt = 0;  // the corrected local second it arrived in
    double offset = 0.0;         // seconds added to the system clock
    bool authenticated = false;  // its source's answers are NTS's, authenticated
};

// With the answer's date before its time when it is not from now's day:
//   "同期 2026年12月24日 12:00:03 +2.370 秒"
std::string SyncStatusText(const std::optional<LastAnswer>& last, LocalTimeValue now);

struct FailedSync {
    LocalTimeValue at = 0;  // when the sync ended, as the face showed it
    SyncFailure why = SyncFailure::kNoAnswer;
};

// The line under it when the latest sync had no answer, dated as above (a
// stop is told by ServerStoppedText):
//   SyncFailureText({...13:00:05..., SyncFailure::kNoAnswer}, now) == "同期失敗 13:00:05 応答なし"
std::string SyncFailureText(const FailedSync& failed, LocalTimeValue now);

// The line that follows once the server told the clock to stop asking
// (kiss code DENY or RSTR, in kissCode's four letters): no query is sent
// again until the clock restarts.
//
//   ServerStoppedText(KissCode("DENY")) == "時刻サーバーに拒否されました (DENY): 再起動まで問い合わせません"
std::string ServerStoppedText(std::uint32_t kissCode);

// With several servers, the line of each whose time the others' majority
// contradicts; the line while the servers that answered disagree with no
// majority; and the line while they agree but too few answered recently
// enough to choose (in both, the face keeps the offset it had):
//
//   FalsetickerText("b.example") == "時刻サーバー b.example の時刻は他と一致しません"
//   NoMajorityText() == "時刻サーバーの時刻が一致しません: 表示中のずれを保ちます"
//   TooFewAnswersText() == "時刻サーバーの新しい応答が足りません: 表示中のずれを保ちます"
std::string FalsetickerText(const std::string& server);
std::string NoMajorityText();
std::string TooFewAnswersText();

// The line telling that the face shows the zone's standard time, whose bias
// is given (minutes, UTC = local + bias), while its clocks keep daylight
// saving: "標準時 (UTC+10:00) で表示中、夏時間は含みません".
std::string StandardTimeText(std::int32_t standardBiasMinutes);

// The whole tooltip: the date of the second shown, while a sound plays the
// note that Space stops it, the standard-time line if any, then the sync
// lines.
//
//   TipText("2026年12月24日", "", false, "同期 ...") == "2026年12月24日\n同期 ..."
std::string TipText(const std::string& date, const std::string& standardTime, bool playing,
                    const std::string& syncLines);

/*
 * Words the sync lines and assembles the tooltip from them. The functions keep no state: the
 * caller passes the moment to describe and the present shown second, and MomentText adds a date
 * when the two fall on different days.
 */
#include "clock/SyncStatus.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "clock/TickPlan.h"

namespace {

// The time of day, and before it the date when it is not now's day.
std::string MomentText(LocalTimeValue at, LocalTimeValue now)
{
    const std::string time = TimeOfDayText(at);
    return LocalDay(at) == LocalDay(now) ? time : FormatLocalTime(at, "%Y年%m月%d日 ") + time;
}

}  // namespace

std::string SyncStatusText(const std::optional<LastAnswer>& last, LocalTimeValue now)
{
    if (!last) {
        return "時刻サーバーからの応答はまだありません";
    }
    // To the millisecond, the sign always shown; a rounded zero is "+0.000".
    const double rounded = std::round(last->offset * 1000.0);
    // Casting a NaN, an infinity or a value too large for the integer is undefined, so such
    // offsets are shown as zero. Below 9.0e15 a double still holds whole numbers exactly.
    const std::int64_t milliseconds =
        std::isfinite(rounded) && std::fabs(rounded) < 9.0e15 ? static_cast<std::int64_t>(rounded)
                                                               : 0;
    const auto magnitude = static_cast<std::uint64_t>(std::llabs(milliseconds));
    char offset[48];
    // The sign is printed apart from the digits, since whole seconds alone would lose it: -0.25
    // gives -250 ms, magnitude 250, and "-0.250".
    std::snprintf(offset, sizeof offset, "%c%" PRIu64 ".%03u", milliseconds < 0 ? '-' : '+',
                  magnitude / 1000, static_cast<unsigned>(magnitude % 1000));
    return "同期 " + MomentText(last->shownAt, now) + " " + offset + " 秒";
}

std::string SyncFailureText(const FailedSync& failed, LocalTimeValue now)
{
    // Stays in place for the causes that have no wording of their own.
    const char* why = "応答なし";
    switch (failed.why) {
    case SyncFailure::kNone:
    case SyncFailure::kNoAnswer:
    case SyncFailure::kStopped:
        break;
    case SyncFailure::kNoSuchHost:
        why = "サーバー名を解決できず";
        break;
    case SyncFailure::kRefused:
        why = "応答を使えず";
        break;
    case SyncFailure::kSlowedDown:
        why = "サーバーが間隔を求めた";
        break;
    }
    return "同期失敗 " + MomentText(failed.at, now) + " " + why;
}

std::string ServerStoppedText(std::uint32_t kissCode)
{
    std::string code;
    // The first letter sits in the highest byte: 0x44454E59 gives "DENY".
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char letter = static_cast<char>((kissCode >> shift) & 0xFF);
        // Only the code's printable letters: it comes from the network.
        if (letter >= 0x21 && letter <= 0x7E) {
            code += letter;
        }
    }
    return "時刻サーバーに拒否されました (" + code + "): 再起動まで問い合わせません";
}

std::string FalsetickerText(const std::string& server)
{
    return "時刻サーバー " + server + " の時刻は他と一致しません";
}

std::string NoMajorityText()
{
    return "時刻サーバーの時刻が一致しません: 表示中のずれを保ちます";
}

std::string StandardTimeText(std::int32_t standardBiasMinutes)
{
    // The bias is what is added to local time to get UTC, so its sign is turned round: -540 gives
    // "UTC+09:00" and 210 gives "UTC-03:30".
    const std::int32_t east = -standardBiasMinutes;
    const std::int32_t minutes = east < 0 ? -east : east;
    char offset[16];
    std::snprintf(offset, sizeof offset, "UTC%c%02d:%02d", east < 0 ? '-' : '+',
                  static_cast<int>(minutes / 60), static_cast<int>(minutes % 60));
    return std::string("標準時 (") + offset + ") で表示中、夏時間は含みません";
}

std::string TipText(const std::string& date, const std::string& standardTime, bool playing,
                    const std::string& syncLines)
{
    // An empty standardTime drops its whole line, newline included, so no blank line is left above
    // the sync lines.
    return date + (playing ? "　再生中 (スペースキーで停止)" : "") + "\n"
        + (standardTime.empty() ? "" : standardTime + "\n") + syncLines;
}

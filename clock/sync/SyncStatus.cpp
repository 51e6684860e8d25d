/*
 * Turns sync results into the tooltip's lines, each built by handing values to Filled with a
 * CLOCK_TEXT template. Nothing is kept between calls: the caller passes in now and what happened,
 * and gets a finished string back. The answer and failure lines both date their moment through
 * MomentText, so they follow one rule. TipText only joins strings that are already finished.
 */
#include "clock/sync/SyncStatus.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "clock/shown/LocalTime.h"
#include "clock/shown/Texts.h"

namespace {

// The time of day, and before it the date when it is not now's day.
std::string MomentText(LocalTimeValue at, LocalTimeValue now)
{
    const std::string time = TimeOfDayText(at);
    // Days are compared, not elapsed time: 23:59:58 seen at 00:00:01 already gets its date.
    return LocalDay(at) == LocalDay(now) ? time : ShownDateText(at) + " " + time;
}

}  // namespace

std::string SyncStatusText(const std::optional<LastAnswer>& last, LocalTimeValue now)
{
    // The copy passed on has authenticated false, so the call recurses just once and its plain
    // line is wrapped.
    if (last && last->authenticated) {
        return Filled(CLOCK_TEXT(SYNC_AUTHENTICATED),
                      {SyncStatusText(LastAnswer{last->shownAt, last->offset, false}, now)});
    }
    if (!last) {
        return CLOCK_TEXT(SYNC_NONE_YET);
    }
    // To the millisecond, the sign always shown; a rounded zero is "+0.000".
    const double rounded = std::round(last->offset * 1000.0);
    // Casting NaN, an infinity or a value beyond int64 would be undefined, so those show as zero.
    // The bound also keeps llabs from overflowing.
    const std::int64_t milliseconds =
        std::isfinite(rounded) && std::fabs(rounded) < 9.0e15 ? static_cast<std::int64_t>(rounded)
                                                               : 0;
    const auto magnitude = static_cast<std::uint64_t>(std::llabs(milliseconds));
    char offset[48];
    // The sign comes from the whole count, since the seconds part may be 0: -0.0456 rounds to -46
    // ms and gives "-0.046".
    std::snprintf(offset, sizeof offset, "%c%" PRIu64 ".%03u", milliseconds < 0 ? '-' : '+',
                  magnitude / 1000, static_cast<unsigned>(magnitude % 1000));
    return Filled(CLOCK_TEXT(SYNC_DONE), {MomentText(last->shownAt, now), offset});
}

std::string SyncFailureText(const FailedSync& failed, LocalTimeValue now)
{
    // Stays the reason for the cases that only break.
    std::string why = CLOCK_TEXT(SYNC_NO_ANSWER);
    switch (failed.why) {
    case SyncFailure::kNone:
    case SyncFailure::kNoAnswer:
    case SyncFailure::kStopped:
        break;
    case SyncFailure::kNoSuchHost:
        why = CLOCK_TEXT(SYNC_NO_SUCH_HOST);
        break;
    case SyncFailure::kRefused:
        why = CLOCK_TEXT(SYNC_REFUSED);
        break;
    case SyncFailure::kSlowedDown:
        why = CLOCK_TEXT(SYNC_SLOWED_DOWN);
        break;
    case SyncFailure::kNtsUntrusted:
        why = CLOCK_TEXT(SYNC_NTS_UNTRUSTED);
        break;
    case SyncFailure::kNtsNameMismatch:
        why = CLOCK_TEXT(SYNC_NTS_NAME_MISMATCH);
        break;
    case SyncFailure::kNtsKeyExchange:
        why = CLOCK_TEXT(SYNC_NTS_KEY_EXCHANGE);
        break;
    case SyncFailure::kNtsNotAuthentic:
        why = CLOCK_TEXT(SYNC_NTS_NOT_AUTHENTIC);
        break;
    }
    return Filled(CLOCK_TEXT(SYNC_FAILED), {MomentText(failed.at, now), why});
}

std::string ServerStoppedText(std::uint32_t kissCode)
{
    std::string code;
    // Highest byte first: 0x44454E59 reads "DENY".
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char letter = static_cast<char>((kissCode >> shift) & 0xFF);
        // Only the code's printable letters: it comes from the network.
        if (letter >= 0x21 && letter <= 0x7E) {
            code += letter;
        }
    }
    return Filled(CLOCK_TEXT(SERVER_STOPPED), {code});
}

std::string FalsetickerText(const std::string& server)
{
    return Filled(CLOCK_TEXT(FALSETICKER), {server});
}

std::string NoMajorityText()
{
    return CLOCK_TEXT(NO_MAJORITY);
}

std::string TooFewAnswersText()
{
    return CLOCK_TEXT(TOO_FEW_ANSWERS);
}

std::string StandardTimeText(std::int32_t standardBiasMinutes)
{
    // The bias counts west as positive, so -600 gives "UTC+10:00" and 210 gives "UTC-03:30".
    const std::int32_t east = -standardBiasMinutes;
    const std::int32_t minutes = east < 0 ? -east : east;
    char offset[16];
    std::snprintf(offset, sizeof offset, "UTC%c%02d:%02d", east < 0 ? '-' : '+',
                  static_cast<int>(minutes / 60), static_cast<int>(minutes % 60));
    return Filled(CLOCK_TEXT(STANDARD_TIME), {offset});
}

std::string TipText(const std::string& date, const std::string& standardTime, bool playing,
                    const std::string& syncLines)
{
    // The standard-time line brings its own line break, so leaving it out leaves no blank line.
    return date + (playing ? CLOCK_TEXT(TIP_PLAYING) : "") + "\n"
        + (standardTime.empty() ? "" : standardTime + "\n") + syncLines;
}

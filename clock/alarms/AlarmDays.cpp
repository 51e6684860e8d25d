/*
 * Converts between sets of weekdays and text, English or Japanese. A set is a bit mask with Sunday
 * as bit 0 and Saturday as bit 6. ParseAlarmDays eats its input from the front, the small Skip and
 * Take helpers each shortening the view they are given, and adds the days of each item to the
 * mask. AlarmDaysText goes the other way, and AlarmDaysField uses it with marks the parser reads
 * back.
 */
#include "clock/alarms/AlarmDays.h"

#include <cctype>

#include "clock/alarms/AlarmLine.h"

namespace {

constexpr const char* kEnglishDays[7] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};
// In UTF-8, Sunday first.
constexpr std::string_view kJapaneseDays[7] = {"日", "月", "火", "水", "木", "金", "土"};

struct Words {
    std::string_view text;
    AlarmDays days;
};
// Whole items that name several days.
constexpr Words kNamedSets[] = {
    {"weekdays", AlarmDays::Weekdays()},
    {"weekends", AlarmDays::Weekends()},
    {"平日", AlarmDays::Weekdays()},
    {"週末", AlarmDays::Weekends()},
};
// A comma is not among them, so "mon,tue" is rejected.
constexpr std::string_view kSeparators[] = {" ", "\t", "/", "・", "、"};
constexpr std::string_view kRangeMarks[] = {"-", "~", "〜"};

bool StartsWith(std::string_view text, std::string_view start)
{
    return text.substr(0, start.size()) == start;
}

// Only text is folded; lower must already be in lower case. The casts matter because std::tolower
// is undefined for negative values, which UTF-8 bytes can be where char is signed.
bool StartsWithFolded(std::string_view text, std::string_view lower)
{
    if (text.size() < lower.size()) {
        return false;
    }
    for (std::size_t i = 0; i < lower.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(lower[i])) {
            return false;
        }
    }
    return true;
}

bool SkipSeparator(std::string_view& text)
{
    for (const std::string_view mark : kSeparators) {
        if (StartsWith(text, mark)) {
            text.remove_prefix(mark.size());
            return true;
        }
    }
    return false;
}

void SkipSpaces(std::string_view& text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
}

// Spaces in front of the mark are taken off even when no mark follows and the result is false.
bool SkipRangeMark(std::string_view& text)
{
    SkipSpaces(text);
    for (const std::string_view mark : kRangeMarks) {
        if (StartsWith(text, mark)) {
            text.remove_prefix(mark.size());
            SkipSpaces(text);
            return true;
        }
    }
    return false;
}

// One day's name at the front of text, taken off it; -1 when none is there.
int TakeDay(std::string_view& text)
{
    for (int day = 0; day < 7; ++day) {
        const std::string_view english = kEnglishDays[day];
        // A letter after the three rejects longer words: "mon-fri" starts with a day, "monday"
        // does not.
        if (StartsWithFolded(text, english)
            && (text.size() == 3 || !std::isalpha(static_cast<unsigned char>(text[3])))) {
            text.remove_prefix(3);
            return day;
        }
        if (StartsWith(text, kJapaneseDays[day])) {
            text.remove_prefix(kJapaneseDays[day].size());
            // Accepts "月", "月曜" and "月曜日". The last "日" is taken only after "曜", so "土日" remains
            // two days, Saturday and Sunday.
            if (StartsWith(text, "曜")) {
                text.remove_prefix(std::string_view("曜").size());
                if (StartsWith(text, "日")) {
                    text.remove_prefix(std::string_view("日").size());
                }
            }
            return day;
        }
    }
    return -1;
}

// Walks forward from first to last, both included, and wraps after Saturday: Friday to Monday (5
// to 1) sets bits 5, 6, 0 and 1, or 0x63. Equal ends give one day. Both must lie in 0 to 6, or the
// loop would not meet last.
std::uint8_t RangeMask(int first, int last)
{
    std::uint8_t mask = 0;
    for (int day = first;; day = (day + 1) % 7) {
        mask |= static_cast<std::uint8_t>(1u << day);
        if (day == last) {
            return mask;
        }
    }
}

}  // namespace

int AlarmDays::WeekdayOf(LocalTimeValue value)
{
    // Day 0, 1970-01-01, was a Thursday, hence the 4. The remainder is negative for earlier days:
    // day -5 gives -1, which becomes 6, Saturday.
    const LocalTimeValue weekday = (LocalDay(value) + 4) % 7;
    return static_cast<int>(weekday < 0 ? weekday + 7 : weekday);
}

std::optional<AlarmDays> ParseAlarmDays(std::string_view text)
{
    text = TrimmedField(text);
    // No text at all means every day, which is how AlarmDaysField writes the full set.
    if (text.empty() || (text.size() == 5 && StartsWithFolded(text, "daily")) || text == "毎日") {
        return AlarmDays::Every();
    }
    std::uint8_t mask = 0;
    while (!text.empty()) {
        bool named = false;
        // Named sets are whole items and cannot begin or end a range: "weekdays-sat" fails at the
        // "-".
        for (const Words& words : kNamedSets) {
            if (StartsWithFolded(text, words.text)) {
                text.remove_prefix(words.text.size());
                mask |= words.days.Mask();
                named = true;
                break;
            }
        }
        if (!named) {
            const int first = TakeDay(text);
            if (first < 0) {
                return std::nullopt;
            }
            // Tried on a copy, so text moves on only once both ends of the range are read. A mark
            // with no day after it, as in "mon-", fails the whole field.
            std::string_view rest = text;
            if (SkipRangeMark(rest)) {
                const int last = TakeDay(rest);
                if (last < 0) {
                    return std::nullopt;
                }
                text = rest;
                mask |= RangeMask(first, last);
            } else {
                mask |= static_cast<std::uint8_t>(1u << first);
            }
        }
        // Between items a separator, or none before a Japanese day.
        while (SkipSeparator(text)) {
        }
    }
    return AlarmDays::Of(mask);
}

std::string AlarmDaysText(AlarmDays days, const std::array<std::string, 7>& names,
                          const std::string& to, const std::string& separator)
{
    std::string text;
    // From Monday (1) to Sunday (7 as 0).
    for (int start = 1; start <= 7;) {
        if (!days.Has(start % 7)) {
            ++start;
            continue;
        }
        int end = start;
        while (end + 1 <= 7 && days.Has((end + 1) % 7)) {
            ++end;
        }
        const auto add = [&](int day) {
            if (!text.empty()) {
                text += separator;
            }
            text += names[day % 7];
        };
        // Three or more days in a row become a range, two are listed singly: "Fri-Sun", but "Sat
        // Sun".
        if (end - start >= 2) {
            add(start);
            text += to + names[end % 7];
        } else {
            for (int day = start; day <= end; ++day) {
                add(day);
            }
        }
        start = end + 1;
    }
    return text;
}

std::string AlarmDaysField(AlarmDays days)
{
    static const std::array<std::string, 7> kNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    return days.IsEvery() ? std::string() : AlarmDaysText(days, kNames, "-", " ");
}

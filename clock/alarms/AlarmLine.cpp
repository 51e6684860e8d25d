/*
 * Splits a line by finding its commas from left to right and trimming what lies between them, and
 * checks times of day. Missing commas are no error here: the index -1 runs on into the later
 * searches, and the fields then hold odd pieces of the line. A caller therefore looks at the count
 * of fields before it uses the key or the path.
 */
#include "clock/alarms/AlarmLine.h"

#include <algorithm>

namespace {

// The text functions the schedule's format was defined with: an index of -1
// means "not found", and a negative first index or count counts as 0.
int Find(std::string_view text, char ch, int start)
{
    if (start < 0 || static_cast<std::size_t>(start) >= text.size()) {
        return -1;
    }
    const std::size_t found = text.find(ch, static_cast<std::size_t>(start));
    return found == std::string_view::npos ? -1 : static_cast<int>(found);
}

std::string_view Mid(std::string_view text, int first, int count)
{
    first = first < 0 ? 0 : first;
    count = count < 0 ? 0 : count;
    if (static_cast<std::size_t>(first) >= text.size()) {
        return {};
    }
    return text.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count));
}

std::string_view Mid(std::string_view text, int first)
{
    return Mid(text, first, static_cast<int>(text.size()));
}

std::string Trim(std::string_view text)
{
    return std::string(TrimmedField(text));
}

}  // namespace

AlarmLine SplitAlarmLine(std::string_view line)
{
    const int p1 = Find(line, ',', 0);
    const std::string_view kind = Mid(line, 0, p1);
    const int p2 = Find(line, ',', p1 + 1);
    const std::string_view key = Mid(line, p1 + 1, p2 - p1 - 1);
    // Without a second comma, p2 is -1 and this search starts over at 0.
    const int p3 = Find(line, ',', p2 + 1);
    // For "A, 07:30:00" p1 is 1, p2 is -1 and p3 finds the first comma again at 1, so the path
    // becomes "A" and the key is empty. The field count of 2 is what shows the line to be short.
    const std::string_view path = p3 == -1 ? Mid(line, p2 + 1) : Mid(line, p2 + 1, p3 - p2 - 1);
    // The days and the label follow a third field only.
    const bool more = p2 != -1 && p3 != -1;
    const int p4 = more ? Find(line, ',', p3 + 1) : -1;
    const std::string_view days =
        !more ? std::string_view() : (p4 == -1 ? Mid(line, p3 + 1) : Mid(line, p3 + 1, p4 - p3 - 1));
    const std::string_view label = p4 == -1 ? std::string_view() : Mid(line, p4 + 1);
    // The label's commas count too: four fields and the label "Work, late" make five commas, so
    // fields is 6.
    const auto commas = static_cast<std::size_t>(std::count(line.begin(), line.end(), ','));
    return AlarmLine{Trim(kind), Trim(key), Trim(path), Trim(days), Trim(label), commas + 1};
}

std::string_view TrimmedField(std::string_view field)
{
    constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";
    const std::size_t first = field.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos) {
        return {};
    }
    // The result is a view into the caller's bytes and must not outlive them.
    return field.substr(first, field.find_last_not_of(kWhiteSpace) - first + 1);
}

bool IsTimeOfDay(std::string_view key)
{
    // The length comes first, since the indexing below needs all eight bytes. "7:30:00" fails for
    // want of its leading zero: alarms are looked up by the exact text of the time.
    if (key.size() != 8 || key[2] != ':' || key[5] != ':') {
        return false;
    }
    int fields[3] = {};
    for (int i = 0; i < 3; ++i) {
        const char tens = key[static_cast<std::size_t>(i * 3)];
        const char units = key[static_cast<std::size_t>(i * 3 + 1)];
        if (tens < '0' || tens > '9' || units < '0' || units > '9') {
            return false;
        }
        fields[i] = (tens - '0') * 10 + (units - '0');
    }
    return fields[0] <= 23 && fields[1] <= 59 && fields[2] <= 59;
}

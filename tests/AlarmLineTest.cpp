// Splitting the schedule's lines into their fields, and cutting its bytes
// into lines.
#include <gtest/gtest.h>

#include <vector>

#include "clock/alarms/AlarmLine.h"

namespace {

// Checks the two steps that turn schedule bytes into fields. LineAssembler takes the bytes in
// chunks of any size and hands each finished line to a callback, and SplitAlarmLine cuts one line
// into kind, key, path, days and label. The splitter only divides and trims: it accepts unpadded
// times, unknown kinds and comments as they are. The assembler keeps its unfinished line between
// calls to Feed, so End has to be called once after the last chunk to get a final line that has no
// line end.
struct SplitFields {
    std::string kind;
    std::string key;
    std::string path;
    // The defaults let a row give three values and still demand that days and label come out
    // empty.
    std::string days = "";
    std::string label = "";
};

struct SplitRow {
    const char* name;
    std::string line;
    SplitFields expected;
};

TEST(AlarmLineTest, SplitsIntoKindKeyPathDaysAndLabel)
{
    // The first four commas divide the line and the label takes the rest, so "Tea, then work,"
    // keeps both of its commas. With no comma at all the whole line becomes the path. A byte-order
    // mark stays in the kind, which then no longer equals "A".
    const SplitRow rows[] = {
        {"plain", "A,07:30:00,wake.wav", {"A", "07:30:00", "wake.wav"}},
        {"spaces around fields", "A , 07:30:00 , wake.wav", {"A", "07:30:00", "wake.wav"}},
        {"tabs, VT, FF and CR", "\tA\v,\f07:30:00 ,\twake.wav \r", {"A", "07:30:00", "wake.wav"}},
        {"absolute Windows path", "A, 07:30:00, C:\\Sounds\\wake.wav", {"A", "07:30:00", "C:\\Sounds\\wake.wav"}},
        {"spaces inside the path stay", "A,07:30:00, my sounds/wake up.wav ", {"A", "07:30:00", "my sounds/wake up.wav"}},
        {"days", "A,07:30:00,wake.wav, Mon-Fri ", {"A", "07:30:00", "wake.wav", "Mon-Fri"}},
        {"an empty fourth field", "A,07:30:00,wake.wav,", {"A", "07:30:00", "wake.wav"}},
        {"days and a label", "A,07:30:00,wake.wav,Sat Sun, Wake up ",
         {"A", "07:30:00", "wake.wav", "Sat Sun", "Wake up"}},
        {"a label with commas", "A,07:30:00,wake.wav,,Tea, then work,",
         {"A", "07:30:00", "wake.wav", "", "Tea, then work,"}},
        {"UTF-8 days and label", "A,07:30:00,起床.wav,月-金,起きる",
         {"A", "07:30:00", "起床.wav", "月-金", "起きる"}},
        {"no comma", "A 07:30:00 wake.wav", {"", "", "A 07:30:00 wake.wav"}},
        {"A alone", "A", {"", "", "A"}},
        {"empty line", "", {"", "", ""}},
        {"a key without a path", "A,08:00:00,", {"A", "08:00:00", ""}},
        // No second comma: the key's count is negative, and the path search
        // starts again at the line's first comma.
        {"no comma after the key", "A,08:00:00", {"A", "", "A"}},
        {"no comma after the key, spaced", " A ,08:00:00", {"A", "", "A"}},
        {"lower-case kind", "a,07:30:00,wake.wav", {"a", "07:30:00", "wake.wav"}},
        {"comment", "# A,07:30:00,wake.wav", {"# A", "07:30:00", "wake.wav"}},
        {"byte-order mark", "\xEF\xBB\xBF" "A,07:30:00,wake.wav", {"\xEF\xBB\xBF" "A", "07:30:00", "wake.wav"}},
        {"unpadded key", "A,7:30:00,wake.wav", {"A", "7:30:00", "wake.wav"}},
        {"Shift_JIS path", "A,07:30:00,\x89\xB9\x90\xBA.wav", {"A", "07:30:00", "\x89\xB9\x90\xBA.wav"}},
        {"UTF-8 path", "A,07:30:00,音/起床.wav", {"A", "07:30:00", "音/起床.wav"}},
        {"only commas", ",,,", {"", "", ""}},
        {"empty kind", ",07:30:00,wake.wav", {"", "07:30:00", "wake.wav"}},
    };
    for (const SplitRow& row : rows) {
        SCOPED_TRACE(row.name);
        const AlarmLine split = SplitAlarmLine(row.line);
        EXPECT_EQ(split.kind, row.expected.kind);
        EXPECT_EQ(split.key, row.expected.key);
        EXPECT_EQ(split.path, row.expected.path);
        EXPECT_EQ(split.days, row.expected.days);
        EXPECT_EQ(split.label, row.expected.label);
    }
}

// Runs the chunks through one assembler, as successive reads of one file would. With ended false,
// End is not called, which stands for a read that failed midway.
std::vector<std::string> Lines(const std::vector<std::string>& chunks, bool ended)
{
    std::vector<std::string> lines;
    LineAssembler assembler;
    const auto emit = [&lines](const std::string& line) { lines.push_back(line); };
    for (const std::string& chunk : chunks) {
        assembler.Feed(chunk, emit);
    }
    if (ended) {
        assembler.End(emit);
    }
    return lines;
}

TEST(AlarmLineTest, LinesEndWithLfOrCrLf)
{
    using Strings = std::vector<std::string>;
    EXPECT_EQ(Lines({"a\r\nb\nc"}, true), (Strings{"a", "b", "c"}));
    // Blank lines are passed on, but the last LF does not open a further empty line.
    EXPECT_EQ(Lines({"a\n\n\nb\n"}, true), (Strings{"a", "", "", "b"}));
    // The CR closes one chunk and its LF opens the next, yet the pair must still go as one line
    // end.
    EXPECT_EQ(Lines({"a\r", "\nb", "c\r\n"}, true), (Strings{"a", "bc"}));  // split anywhere
    EXPECT_EQ(Lines({"a\rb\n"}, true), (Strings{"a\rb"}));  // a lone CR is no line end
    EXPECT_EQ(Lines({""}, true), Strings{});
    EXPECT_EQ(Lines({"\n"}, true), Strings{""});
    // A stream cut short by a read error loses only its unfinished line.
    EXPECT_EQ(Lines({"a\nb\nunfini"}, false), (Strings{"a", "b"}));
}

TEST(AlarmLineTest, LinesTooLongToNameAnAlarmAreSkipped)
{
    using Strings = std::vector<std::string>;
    const std::string longest(kMaxAlarmLineBytes, 'x');
    const std::string over(kMaxAlarmLineBytes + 1, 'x');
    EXPECT_EQ(Lines({longest + "\nb\n"}, true), (Strings{longest, "b"}));
    // The CR of a CR LF does not count towards the limit: here limit + 1 bytes stand before the LF
    // and the line is kept. A line may therefore be given up only once the byte over the limit
    // proves not to be such a CR.
    EXPECT_EQ(Lines({longest + "\r\nb\n"}, true), (Strings{longest, "b"}));
    EXPECT_EQ(Lines({over + "\nb\n"}, true), Strings{"b"});
    // The "b" after it shows that skipping ends at the next LF.
    EXPECT_EQ(Lines({over + "\r\nb\n"}, true), Strings{"b"});
    EXPECT_EQ(Lines({"a\n" + over}, true), Strings{"a"});  // the last, without its end
    // However the reads fall: a byte at a time over the limit, or far past it.
    std::vector<std::string> pieces(kMaxAlarmLineBytes + 1, "y");
    // The LF comes in a later chunk than the byte that went over the limit, so the skipping has to
    // be remembered between calls to Feed.
    pieces.push_back("\nb\n");
    EXPECT_EQ(Lines(pieces, true), Strings{"b"});
    // The 2 MiB line arrives in two chunks, and the second must not start a new line. "b" has no
    // line end and comes from End.
    EXPECT_EQ(Lines({"a\n", std::string(1 << 20, 'z'), std::string(1 << 20, 'z'), "\nb"}, true),
              (Strings{"a", "b"}));
}

}  // namespace

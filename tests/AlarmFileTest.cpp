// The schedule file as the alarm editor changes it: what it lists, and that
// every byte it did not change is written back as it was read.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "clock/alarms/AlarmFile.h"

namespace {

// Feeds AlarmFile whole schedules as strings, edits them and compares the bytes that come out.
// Read takes the text and the line end to use when the text has none, Entries lists the alarm
// lines with the index that Set, SetOn and Remove take, and Bytes gives the text back. ProblemOf
// tells whether an edit can be written so that it reads back. kHandWritten is shared by several
// tests and contains kLongLine, so kLongLine has to stay defined above it: these strings are built
// in order of definition.
const std::string kLongLine = "A, 07:00:00, " + std::string(kMaxAlarmLineBytes, 'x');
// A hand-written file: a byte-order mark, CR LF and LF, comments, another
// kind, an alarm off, a line too long to read, a bad time, a Shift_JIS path,
// a label with commas, trailing spaces and a lone CR, and no end at the end.
const std::string kHandWritten = std::string("\xEF\xBB\xBF") + "# morning\r\n"
    "A, 07:30:00, wake.wav, Mon-Fri, Wake up\r\n"
    "\r\n"
    "#A, 08:00:00, off.wav\n"
    "# A note, not an alarm\n"
    "B, 09:00:00, other.wav\n"
    + kLongLine + "\r\n"
    "A,7:30:00,bad.wav\n"
    "A,12:00:00,\x89\xB9\x90\xBA.wav,,Lunch, then tea  \n"
    "a, 13:00:00, lower.wav\r\r\n"
    "A, 23:59:59, last.wav";

// Flattens each entry to one string so that a whole listing compares in one step, as in "4 off
// 08:00:00|off.wav||", where the two last fields are empty. For an unreadable entry only the
// number and the on state are compared, not its fields.
std::vector<std::string> Listed(const AlarmFile& file)
{
    std::vector<std::string> listed;
    for (const AlarmFileEntry& entry : file.Entries()) {
        listed.push_back(std::to_string(entry.lineNumber) + (entry.on ? " on " : " off ")
                         + (entry.readable ? entry.fields.key + "|" + entry.fields.path + "|"
                                                 + entry.fields.days + "|" + entry.fields.label
                                           : "unreadable"));
    }
    return listed;
}

TEST(AlarmFileTest, WhatIsReadIsWrittenBackByteForByte)
{
    // The string with a NUL inside needs its length, 18, or it would end at "a". The byte-order
    // mark is a literal of its own because a hex escape takes in the hex digits after it, and the
    // "A" that follows is one.
    const std::string files[] = {
        "",
        "\n",
        "\r\n\r\n",
        "\xEF\xBB\xBF",
        "\xEF\xBB\xBF" "A,07:00:00,a.wav",
        "A,07:00:00,a.wav\r",
        "A,07:00:00,a.wav\r\nA,08:00:00,b.wav\nA,09:00:00,c.wav\r\n",
        std::string("A,07:00:00,a\0.wav\n", 18),
        kLongLine,
        kHandWritten,
    };
    for (const std::string& bytes : files) {
        // The "\n" given to Read must not show up here: without an edit, a last line that had no
        // end may not gain one.
        EXPECT_EQ(AlarmFile::Read(bytes, "\n").Bytes(), bytes);
    }
}

TEST(AlarmFileTest, ListsEveryAlarmLineInFileOrder)
{
    EXPECT_EQ(Listed(AlarmFile::Read(kHandWritten, "\n")),
              (std::vector<std::string>{
                  "2 on 07:30:00|wake.wav|Mon-Fri|Wake up",
                  "4 off 08:00:00|off.wav||",
                  "7 on unreadable",
                  "8 on 7:30:00|bad.wav||",
                  "9 on 12:00:00|\x89\xB9\x90\xBA.wav||Lunch, then tea",
                  "10 on 13:00:00|lower.wav||",
                  "11 on 23:59:59|last.wav||",
              }));
}

// Each edit changes its own line and nothing else.
TEST(AlarmFileTest, AnEditChangesItsLineAlone)
{
    // Edits go by entry.index while the rows name line numbers, so this looks the index up in the
    // file as it stands. ADD_FAILURE does not stop the test: after a miss the edit still runs, on
    // index 0.
    const auto index = [](const AlarmFile& file, std::size_t lineNumber) {
        for (const AlarmFileEntry& entry : file.Entries()) {
            if (entry.lineNumber == lineNumber) {
                return entry.index;
            }
        }
        ADD_FAILURE() << "no alarm on line " << lineNumber;
        return std::size_t{0};
    };
    // Builds the expected bytes from the original by swapping the first match only, so a row's
    // "from" must be long enough to hit the right line. An empty "to" cuts the line out, its end
    // included.
    const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    // Expected texts are whole files, so a stray change on another line fails too. An empty day
    // field before a label is still written, as in "new.wav, , Nap, short", or the label would be
    // read as days. With no label and no days, no commas trail.
    const struct {
        const char* name;
        std::string bytes;
        std::function<void(AlarmFile&)> edit;
        std::string expected;
    } rows[] = {
        {"change an alarm, its CR LF kept", kHandWritten,
         [&](AlarmFile& file) {
             // The row has no label, so the old "Wake up" must go along with its comma.
             file.Set(index(file, 2), {"06:45:00", "early.wav", "Sat Sun", "", true});
         },
         replaced(kHandWritten, "A, 07:30:00, wake.wav, Mon-Fri, Wake up\r\n",
                  "A, 06:45:00, early.wav, Sat Sun\r\n")},
        {"switch one off", kHandWritten, [&](AlarmFile& file) { file.SetOn(index(file, 8), false); },
         replaced(kHandWritten, "A,7:30:00,bad.wav\n", "#A,7:30:00,bad.wav\n")},
        {"switch one on, the rest of its line kept", "x\n#  A ,08:00:00 , off.wav \n",
         [&](AlarmFile& file) { file.SetOn(index(file, 2), true); }, "x\n  A ,08:00:00 , off.wav \n"},
        {"switching on what is on changes nothing", kHandWritten,
         [&](AlarmFile& file) { file.SetOn(index(file, 2), true); }, kHandWritten},
        {"remove the line too long to read", kHandWritten,
         [&](AlarmFile& file) { file.Remove(index(file, 7)); },
         replaced(kHandWritten, kLongLine + "\r\n", "")},
        {"remove the last line", "A,01:00:00,a.wav\nA,02:00:00,b.wav",
         [&](AlarmFile& file) { file.Remove(index(file, 2)); }, "A,01:00:00,a.wav\n"},
        {"add after a last line without an end: the end most lines have", kHandWritten,
         [](AlarmFile& file) { file.Add({"05:00:00", "new.wav", "", "", true}); },
         kHandWritten + "\r\nA, 05:00:00, new.wav\r\n"},
        {"add to an LF file", "A,01:00:00,a.wav\n# x\r\nB\n",
         [](AlarmFile& file) { file.Add({"05:00:00", "new.wav", "", "Nap, short", false}); },
         "A,01:00:00,a.wav\n# x\r\nB\n#A, 05:00:00, new.wav, , Nap, short\n"},
        {"add to a file without ends: the system's", "A,01:00:00,a.wav",
         [](AlarmFile& file) { file.Add({"05:00:00", "new.wav", "Mon", "", true}); },
         "A,01:00:00,a.wav\r\nA, 05:00:00, new.wav, Mon\r\n"},
        {"add to an empty file, its byte-order mark kept", "\xEF\xBB\xBF",
         [](AlarmFile& file) { file.Add({"05:00:00", "\x89\xB9.wav", "", "", true}); },
         "\xEF\xBB\xBF" "A, 05:00:00, \x89\xB9.wav\r\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The system's end is CR LF here, which shows when it is used: the file without ends gets
        // it, while the LF file, with two LF against one CR LF, gets LF.
        AlarmFile file = AlarmFile::Read(row.bytes, "\r\n");
        row.edit(file);
        EXPECT_EQ(file.Bytes(), row.expected);
    }
}

// What the editor writes reads back as what was edited.
TEST(AlarmFileTest, AnEditReadsBackAsItself)
{
    // None of these fields starts or ends with a space, since the reader trims fields. The comma
    // in "Lunch, then tea" is allowed because the label is the last field and takes the rest of
    // the line.
    const AlarmEdit edits[] = {
        {"00:00:00", "a.wav", "", "", true},
        {"23:59:59", "/home/me/my sounds/wake up.wav", "Mon-Fri", "", true},
        {"12:00:00", "C:\\Sounds\\noon.wav", "", "Lunch, then tea", false},
        {"07:30:00", "\x89\xB9\x90\xBA.wav", "Sat Sun", "起きる", true},
    };
    for (const AlarmEdit& edit : edits) {
        SCOPED_TRACE(edit.sound);
        ASSERT_EQ(ProblemOf(edit), AlarmEditProblem::kNone);
        AlarmFile file = AlarmFile::Read("", "\n");
        file.Add(edit);
        // Reads the written bytes afresh instead of asking the edited file, so the writer and the
        // reader are checked against each other.
        const std::vector<AlarmFileEntry> entries = AlarmFile::Read(file.Bytes(), "\n").Entries();
        // Has to stop the test when it fails, as entries[0] below must exist.
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].on, edit.on);
        EXPECT_EQ(entries[0].fields.key, edit.time);
        EXPECT_EQ(entries[0].fields.path, edit.sound);
        EXPECT_EQ(entries[0].fields.days, edit.days);
        EXPECT_EQ(entries[0].fields.label, edit.label);
    }
}

TEST(AlarmFileTest, AnEditThatWouldNotReadBackIsRefused)
{
    // A comma in the sound is refused because "a,b.wav" would split into the path "a" and the days
    // "b.wav". In the last row the sound alone fills the limit, so the 13 bytes of "A, 07:30:00, "
    // before it push the line over.
    const struct {
        AlarmEdit edit;
        AlarmEditProblem problem;
    } rows[] = {
        {{"7:30:00", "a.wav", "", "", true}, AlarmEditProblem::kNotTimeOfDay},
        {{"24:00:00", "a.wav", "", "", true}, AlarmEditProblem::kNotTimeOfDay},
        {{"07:30:00", "", "", "", true}, AlarmEditProblem::kNoSound},
        {{"07:30:00", "a,b.wav", "", "", true}, AlarmEditProblem::kCommaInSound},
        {{"07:30:00", "a.wav", "", "two\nlines", true}, AlarmEditProblem::kLineEnd},
        {{"07:30:00", "a\r.wav", "", "", true}, AlarmEditProblem::kLineEnd},
        {{"07:30:00", std::string(kMaxAlarmLineBytes, 'a'), "", "", true}, AlarmEditProblem::kTooLong},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ProblemOf(row.edit), row.problem) << row.edit.time << " " << row.edit.sound;
    }
}

}  // namespace

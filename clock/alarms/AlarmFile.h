// The schedule file "Qarn.txt" as the alarm editor changes it: its bytes cut
// into lines, each kept with its own end, so that writing it back gives
// every line that was not changed byte for byte: comments, lines of other
// kinds, lines too long to read, empty lines, CR LF or LF, a byte-order
// mark, and paths in whatever bytes they were written. Pure: the caller
// reads and writes the file.
//
//   AlarmFile file = AlarmFile::Read(bytes);
//   file.Add({"07:30:00", "wake.wav", "Mon-Fri", "wake"});
//   write(file.Bytes());
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "clock/alarms/AlarmLine.h"

// An alarm as the editor writes it; each field in the file's bytes (the
// system's code page on Windows).
struct AlarmEdit {
    std::string time;   // HH:MM:SS
    std::string sound;  // no comma, no line end
    std::string days;   // as AlarmDaysField writes them; empty for every day
    std::string label;  // no line end; empty for none
    bool on = true;     // off: written as a comment, "#A, ..."
};

// The line that holds edit: "A, 07:30:00, wake.wav", then ", DAYS" when it
// has days or a label, then ", LABEL" when it has a label; off, with "#"
// before it.
std::string AlarmEditLine(const AlarmEdit& edit);

// Why an edit cannot be written as a line that reads back as itself; none
// when it can.
enum class AlarmEditProblem { kNone, kNotTimeOfDay, kNoSound, kCommaInSound, kLineEnd, kTooLong };
AlarmEditProblem ProblemOf(const AlarmEdit& edit);

// One alarm line of the file: a line of kind "A" or "a", a line too long
// to read, or an alarm switched off ("#" before a line that reads as one).
struct AlarmFileEntry {
    std::size_t index = 0;       // of the line in the file, from 0
    std::size_t lineNumber = 0;  // as the schedule's reader counts it, from 1
    bool readable = true;        // false: longer than kMaxAlarmLineBytes
    bool on = true;
    AlarmLine fields;            // of the line, without its "#" when off
};

class AlarmFile {
public:
    // The whole file. A line added where no line has an end yet gets
    // newEnding, the system's.
    static AlarmFile Read(const std::string& bytes, const std::string& newEnding);
    std::string Bytes() const;

    // The alarm lines, in file order.
    std::vector<AlarmFileEntry> Entries() const;
    // Replaces the line at index (an entry's) with edit's.
    void Set(std::size_t index, const AlarmEdit& edit);
    // Switches the alarm at index off (a "#" before it) or on (without it);
    // the rest of its line stays as it is.
    void SetOn(std::size_t index, bool on);
    void Remove(std::size_t index);
    // Appends edit's line; the index of its line. It ends as most lines
    // do (as the last that ends, for a tie); a last line without an end is
    // given that end first.
    std::size_t Add(const AlarmEdit& edit);

private:
    struct Line {
        std::string text;    // without its end
        std::string ending;  // "\r\n", "\n", or "" for a last line without one
    };
    std::string NewLineEnding() const;

    std::string m_newEnding;
    std::string m_byteOrderMark;
    std::vector<Line> m_lines;
};

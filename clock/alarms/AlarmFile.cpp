/*
 * Cuts the schedule's bytes into pairs of text and line end, edits single lines in that list and
 * joins them up again. Entries hands out line indexes that the changing calls take back, and an
 * index past the list changes nothing. OffAlarm alone decides whether a commented line is an
 * alarm, for the listing and the switching alike. Set and Add do not call ProblemOf, so a caller
 * asks it first.
 */
#include "clock/alarms/AlarmFile.h"

#include "clock/alarms/AlarmLine.h"

namespace {

std::string_view WithoutLeadingSpace(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t\v\f");
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

bool IsAlarmKind(const std::string& kind)
{
    return kind == "A" || kind == "a";
}

// Whether a commented line reads as an alarm switched off: after its "#",
// an "A" line with a time of day and a sound.
std::optional<AlarmLine> OffAlarm(std::string_view text)
{
    const std::string_view rest = WithoutLeadingSpace(text);
    if (rest.empty() || rest.front() != '#') {
        return std::nullopt;
    }
    // The split starts after the "#", so "# A, 07:30:00, wake.wav" gives the kind "A" once
    // trimmed, while the remark "# A note, 07:30:00, x" has the kind "A note" and stays a comment.
    AlarmLine fields = SplitAlarmLine(rest.substr(1));
    if (fields.kind != "A" || fields.fields < 3 || !IsTimeOfDay(fields.key) || fields.path.empty()) {
        return std::nullopt;
    }
    return fields;
}

bool HasLineEnd(const std::string& text)
{
    return text.find_first_of("\r\n") != std::string::npos;
}

}  // namespace

std::string AlarmEditLine(const AlarmEdit& edit)
{
    std::string line = std::string(edit.on ? "" : "#") + "A, " + edit.time + ", " + edit.sound;
    // Fields are told apart by place alone, so a label without days needs an empty fourth field:
    // "A, 07:30:00, wake.wav, , wake". Without it the label would be read as days.
    if (!edit.days.empty() || !edit.label.empty()) {
        line += ", " + edit.days;
    }
    if (!edit.label.empty()) {
        line += ", " + edit.label;
    }
    return line;
}

AlarmEditProblem ProblemOf(const AlarmEdit& edit)
{
    if (!IsTimeOfDay(edit.time)) {
        return AlarmEditProblem::kNotTimeOfDay;
    }
    if (edit.sound.empty()) {
        return AlarmEditProblem::kNoSound;
    }
    // SplitAlarmLine ends the path at the next comma, so "a,b.wav" would come back as the sound
    // "a" with the days "b.wav". A label may hold commas, being the rest of the line.
    if (edit.sound.find(',') != std::string::npos) {
        return AlarmEditProblem::kCommaInSound;
    }
    if (HasLineEnd(edit.sound) || HasLineEnd(edit.days) || HasLineEnd(edit.label)) {
        return AlarmEditProblem::kLineEnd;
    }
    if (AlarmEditLine(edit).size() > kMaxAlarmLineBytes) {
        return AlarmEditProblem::kTooLong;
    }
    return AlarmEditProblem::kNone;
}

AlarmFile AlarmFile::Read(const std::string& bytes, const std::string& newEnding)
{
    AlarmFile file;
    file.m_newEnding = newEnding;
    std::string_view rest(bytes);
    if (rest.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) {
        file.m_byteOrderMark = std::string(kUtf8ByteOrderMark);
        rest.remove_prefix(kUtf8ByteOrderMark.size());
    }
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        Line line;
        if (end == std::string_view::npos) {
            line.text = std::string(rest);
            rest = {};
        } else {
            // With end at 0 there is no byte before the LF to look at. A CR anywhere else stays in
            // the text, so Bytes still gives it back.
            const bool crlf = end > 0 && rest[end - 1] == '\r';
            line.text = std::string(rest.substr(0, crlf ? end - 1 : end));
            line.ending = crlf ? "\r\n" : "\n";
            rest.remove_prefix(end + 1);
        }
        file.m_lines.push_back(std::move(line));
    }
    return file;
}

std::string AlarmFile::Bytes() const
{
    std::string bytes = m_byteOrderMark;
    for (const Line& line : m_lines) {
        bytes += line.text;
        bytes += line.ending;
    }
    return bytes;
}

std::vector<AlarmFileEntry> AlarmFile::Entries() const
{
    std::vector<AlarmFileEntry> entries;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        AlarmFileEntry entry;
        entry.index = i;
        entry.lineNumber = i + 1;
        const std::string& text = m_lines[i].text;
        // Tested before the split, so a line this long is listed whatever its kind, with its
        // fields left empty.
        if (text.size() > kMaxAlarmLineBytes) {
            entry.readable = false;
            entries.push_back(std::move(entry));
            continue;
        }
        entry.fields = SplitAlarmLine(text);
        if (!IsAlarmKind(entry.fields.kind)) {
            const std::optional<AlarmLine> off = OffAlarm(text);
            if (!off) {
                continue;
            }
            entry.on = false;
            entry.fields = *off;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

void AlarmFile::Set(std::size_t index, const AlarmEdit& edit)
{
    if (index < m_lines.size()) {
        m_lines[index].text = AlarmEditLine(edit);
    }
}

void AlarmFile::SetOn(std::size_t index, bool on)
{
    if (index >= m_lines.size()) {
        return;
    }
    std::string& text = m_lines[index].text;
    const bool off = OffAlarm(text).has_value();
    if (on && off) {
        // OffAlarm found only white space before the "#", so the first one in the text is the one
        // to take out.
        text.erase(text.find('#'), 1);
    } else if (!on && !off) {
        text.insert(0, "#");
    }
}

void AlarmFile::Remove(std::size_t index)
{
    if (index < m_lines.size()) {
        // The lines after it move down by one, so indexes taken from Entries earlier no longer fit
        // them.
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

std::size_t AlarmFile::Add(const AlarmEdit& edit)
{
    const std::string ending = NewLineEnding();
    // Without an end here the new alarm would run on from the last line's text.
    if (!m_lines.empty() && m_lines.back().ending.empty()) {
        m_lines.back().ending = ending;
    }
    m_lines.push_back(Line{AlarmEditLine(edit), ending});
    return m_lines.size() - 1;
}

std::string AlarmFile::NewLineEnding() const
{
    std::size_t crlf = 0;
    std::size_t lf = 0;
    // One CR LF line followed by one LF line is a tie and gives LF. With no ends at all the counts
    // tie at 0 and last is still m_newEnding.
    std::string last = m_newEnding;
    for (const Line& line : m_lines) {
        crlf += line.ending == "\r\n" ? 1 : 0;
        lf += line.ending == "\n" ? 1 : 0;
        last = line.ending.empty() ? last : line.ending;
    }
    return crlf == lf ? last : crlf > lf ? "\r\n" : "\n";
}

// Any bytes as the alarm file, read in pieces wherever the reads fall (the
// first byte says where): the lines are those of one whole read, they are
// the bytes' own but for the CR of each CR LF and the lines too long to name
// an alarm, and each line's fields are trimmed pieces of it without a comma.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "clock/alarms/AlarmLine.h"

namespace {

void Require(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

std::vector<std::string> Lines(std::string_view bytes, std::size_t cut)
{
    std::vector<std::string> lines;
    const auto keep = [&lines](const std::string& line) { lines.push_back(line); };
    LineAssembler assembler;
    if (cut < bytes.size()) {
        assembler.Feed(bytes.substr(0, cut), keep);
        assembler.Feed(bytes.substr(cut), keep);
    } else {
        assembler.Feed(bytes, keep);
    }
    assembler.End(keep);
    return lines;
}

// The lines as the bytes hold them: cut at each LF, less the CR of a CR LF,
// those longer than an alarm line can be left out, and a last line without
// its end kept when it is not empty.
std::vector<std::string> Expected(std::string_view bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = bytes.find('\n', start);
        std::string line(bytes.substr(start, end == std::string_view::npos ? bytes.npos
                                                                           : end - start));
        if (end != std::string_view::npos && !line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.size() <= kMaxAlarmLineBytes && (end != std::string_view::npos || !line.empty())) {
            lines.push_back(line);
        }
        if (end == std::string_view::npos) {
            return lines;
        }
        start = end + 1;
    }
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

void CheckField(const std::string& field, const std::string& line)
{
    Require(field.find(',') == std::string::npos);
    Require(field.empty() || (!IsBlank(field.front()) && !IsBlank(field.back())));
    Require(line.find(field) != std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) {
        return 0;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::vector<std::string> lines = Lines(bytes, bytes.size());
    Require(Lines(bytes, data[0] % (bytes.size() + 1)) == lines);
    Require(lines == Expected(bytes));
    for (const std::string& line : lines) {
        const AlarmLine fields = SplitAlarmLine(line);
        CheckField(fields.kind, line);
        CheckField(fields.key, line);
        CheckField(fields.path, line);
    }
    return 0;
}

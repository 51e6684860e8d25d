// Any bytes as the alarm file, read in pieces wherever the reads fall (the
// first byte says where): the lines are those of one whole read, they give
// the bytes back but for the CR of each CR LF, and each line's fields are
// trimmed pieces of it without a comma.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "clock/AlarmLine.h"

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

// The bytes as the lines should give them back: each CR LF as LF, and a line
// end after a last line that has none.
std::string Expected(std::string_view bytes)
{
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            continue;
        }
        text.push_back(bytes[i]);
    }
    if (!text.empty() && text.back() != '\n') {
        text.push_back('\n');
    }
    return text;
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
    std::string joined;
    for (const std::string& line : lines) {
        Require(line.find('\n') == std::string::npos);
        joined += line;
        joined += '\n';
        const AlarmLine fields = SplitAlarmLine(line);
        CheckField(fields.kind, line);
        CheckField(fields.key, line);
        CheckField(fields.path, line);
    }
    Require(joined == Expected(bytes));
    return 0;
}

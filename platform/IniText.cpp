#include "platform/IniText.h"

#include <vector>

namespace platform {

namespace {

constexpr char kGeneral[] = "General";

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// A quoted value's text, its escapes undone; an unquoted one as it stands.
std::string Unquoted(const std::string& value)
{
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') {
        return value;
    }
    std::string text;
    for (std::size_t i = 1; i + 1 < value.size(); ++i) {
        if (value[i] == '\\' && i + 2 < value.size()) {
            ++i;
        }
        text += value[i];
    }
    return text;
}

bool IsPlain(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || c == '.' || c == ':' || c == '-' || c == '_' || c == '[' || c == ']';
}

std::string Quoted(const std::string& value)
{
    bool plain = !value.empty();
    for (const char c : value) {
        plain = plain && IsPlain(c);
    }
    if (plain) {
        return value;
    }
    std::string text = "\"";
    for (const char c : value) {
        if (c == '"' || c == '\\') {
            text += '\\';
        }
        // A line break would end the value: it is kept as a space.
        text += c == '\n' || c == '\r' ? ' ' : c;
    }
    return text + "\"";
}

}  // namespace

IniValues ParseIniText(const std::uint8_t* text, std::size_t size)
{
    std::string all(reinterpret_cast<const char*>(text), size);
    if (all.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        all.erase(0, 3);
    }
    IniValues values;
    std::string group;
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find('\n', start);
        if (end == std::string::npos) {
            end = all.size();
        }
        const std::string line = Trimmed(all.substr(start, end - start));
        start = end + 1;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            group = Trimmed(line.substr(1, line.size() - 2));
            if (group == kGeneral) {
                group.clear();
            }
            continue;
        }
        const std::size_t equals = line.find('=');
        if (line.empty() || line.front() == ';' || line.front() == '#' || equals == 0
            || equals == std::string::npos) {
            continue;
        }
        const std::string name = Trimmed(line.substr(0, equals));
        const std::string value = Unquoted(Trimmed(line.substr(equals + 1)));
        values[group.empty() ? name : group + "/" + name] = value;
    }
    return values;
}

std::string IniText(const IniValues& values)
{
    // By group, General first, as Qt writes them.
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> groups;
    for (const auto& [key, value] : values) {
        const std::size_t slash = key.find('/');
        const std::string group = slash == std::string::npos ? kGeneral : key.substr(0, slash);
        const std::string name = slash == std::string::npos ? key : key.substr(slash + 1);
        groups[group].emplace_back(name, value);
    }
    std::string text;
    const auto write = [&text](const std::string& group, const auto& entries) {
        if (!text.empty()) {
            text += "\n";
        }
        text += "[" + group + "]\n";
        for (const auto& [name, value] : entries) {
            text += name + "=" + Quoted(value) + "\n";
        }
    };
    if (const auto general = groups.find(kGeneral); general != groups.end()) {
        write(general->first, general->second);
        groups.erase(general);
    }
    for (const auto& [group, entries] : groups) {
        write(group, entries);
    }
    return text;
}

}  // namespace platform

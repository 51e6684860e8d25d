// The settings file's text: Qt's INI layout, so that a file written by an
// earlier version reads back. A key "group/name" is the line "name=value"
// under "[group]"; a key without a group goes under "[General]". A value
// with characters other than letters, digits and ".:-_[]" is quoted, with
// '"' and '\' escaped by a backslash.
//
//   ParseIniText("[window]\nx=100\n") == IniValues{{"window/x", "100"}}
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace platform {

using IniValues = std::map<std::string, std::string>;

// Every "name=value" line, by key. A UTF-8 byte-order mark before the first
// line is skipped; a line that is neither a group nor a value is ignored,
// and of a key given twice the last counts.
IniValues ParseIniText(const std::uint8_t* text, std::size_t size);

// The text that ParseIniText reads back as values.
std::string IniText(const IniValues& values);

}  // namespace platform

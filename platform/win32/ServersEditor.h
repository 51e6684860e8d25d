// The servers' dialog on Win32, modal over its owner: one edit box a
// server, refused in the dialog while problem names something wrong.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Window.h"

namespace platform {

// What was typed, on OK; none on Cancel.
std::optional<std::vector<std::string>> EditServersIn(
    HWND owner, const ServersDialog& texts, const std::vector<std::string>& entries,
    const std::function<std::string(const std::vector<std::string>&)>& problem);

}  // namespace platform

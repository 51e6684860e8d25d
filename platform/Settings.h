// The program's settings, kept from one run to the next as text values by
// key: on Linux in Qt's INI file ~/.config/sntp-clock/sntp-clock.ini, on
// Windows under HKEY_CURRENT_USER\Software\sntp-clock.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>


namespace platform {

class Settings {
public:
    virtual ~Settings() = default;
    // The value kept under key; none when there is none, or it is unreadable.
    virtual std::optional<std::string> Read(const std::string& key) = 0;
    // Keeps every value; false when they could not all be kept.
    virtual bool WriteAll(const std::vector<std::pair<std::string, std::string>>& values) = 0;
};

// The program's store. One that cannot be read (a file that cannot be
// opened or parsed) is told through report, and reads as empty.
std::unique_ptr<Settings> OpenSettings(const std::function<void(const std::string&)>& report);

}  // namespace platform

// The settings in the INI file $XDG_CONFIG_HOME/sntp-clock/sntp-clock.ini
// (~/.config/... without it), where Qt's QSettings kept them. The file is
// read only when it is a regular file of at most kMaxSettingsBytes, opened
// without waiting (a FIFO there must not hang the clock), and it is
// replaced on save by a file written beside it and renamed over it, only
// where a regular file or nothing stands: a device or FIFO named by the
// path, or by a link there, is never written. A save never writes more
// than a start reads, and what it could not write is not written later.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/Files.h"
#include "platform/IniText.h"
#include "platform/Settings.h"

namespace platform {

namespace {

// Far beyond the few values kept, and little to hold in memory.
constexpr std::uint64_t kMaxSettingsBytes = 64 * 1024;

std::string ConfigFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') {
        return config;
    }
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.config";
}

const char* ProblemText(FileProblem why)
{
    switch (why) {
    case FileProblem::kNotRegular:
        return "not a regular file";
    case FileProblem::kTooLarge:
        return "larger than 64 KiB";
    case FileProblem::kUnopenable:
        return "cannot be opened";
    default:
        return "cannot be read";
    }
}

class IniFileSettings final : public Settings {
public:
    explicit IniFileSettings(const std::function<void(const std::string&)>& report)
        : m_folder(ConfigFolder() + "/sntp-clock"), m_path(m_folder + "/sntp-clock.ini")
    {
        std::vector<std::uint8_t> bytes;
        FileProblem why = FileProblem::kNone;
        if (ReadWholeFile(m_path.c_str(), kMaxSettingsBytes, bytes, why)) {
            m_values = ParseIniText(bytes.data(), bytes.size());
        } else if (why != FileProblem::kMissing) {
            // What could not be read is left as it is.
            m_writable = false;
            report(m_path + ": " + ProblemText(why) + "; the defaults are used and nothing is kept");
        }
    }

    std::optional<std::string> Read(const std::string& key) override
    {
        const auto found = m_values.find(key);
        if (found == m_values.end()) {
            return std::nullopt;
        }
        return found->second;
    }

    bool WriteAll(const std::vector<std::pair<std::string, std::string>>& values) override
    {
        if (!m_writable) {
            return false;  // what could not be read is never replaced
        }
        IniValues next = m_values;
        for (const auto& [key, value] : values) {
            next[key] = value;
        }
        // Never more than the next start reads.
        const std::string text = IniText(next);
        if (text.size() > kMaxSettingsBytes) {
            return false;
        }
        std::error_code error;
        std::filesystem::create_directories(m_folder, error);
        if (error) {
            return false;
        }
        std::string why;
        if (!ReplaceFileWith(m_path, text, why)) {
            return false;
        }
        // Only what was kept: a later save does not write what this one
        // was told it could not.
        m_values = std::move(next);
        return true;
    }

private:
    const std::string m_folder;
    const std::string m_path;
    IniValues m_values;
    bool m_writable = true;
};

}  // namespace

std::unique_ptr<Settings> OpenSettings(const std::function<void(const std::string&)>& report)
{
    return std::make_unique<IniFileSettings>(report);
}

}  // namespace platform

#include <windows.h>

#include <string>

#include "platform/Settings.h"
#include "platform/win32/Text.h"

namespace platform {

namespace {

// Room for the longest server a save keeps ("nts:", a name of 253
// characters in brackets, a port) and for far more.
constexpr std::size_t kMaxValueCharacters = 1023;

class RegistrySettings final : public Settings {
public:
    explicit RegistrySettings(const std::function<void(const std::string&)>& report)
        : m_report(report)
    {
        if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\sntp-clock", 0, nullptr, 0,
                            KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &m_key, nullptr)
            != ERROR_SUCCESS) {
            m_key = nullptr;
            report("HKEY_CURRENT_USER\\Software\\sntp-clock: unreadable; the defaults are used");
        }
    }
    ~RegistrySettings() override
    {
        if (m_key != nullptr) {
            RegCloseKey(m_key);
        }
    }
    RegistrySettings(const RegistrySettings&) = delete;
    RegistrySettings& operator=(const RegistrySettings&) = delete;

    std::optional<std::string> Read(const std::string& key) override
    {
        if (m_key == nullptr) {
            return std::nullopt;
        }
        // The values are numbers and server names: a longer value, or one
        // of another type, is no value of ours, told and left as it is.
        wchar_t value[kMaxValueCharacters + 1] = {};
        DWORD bytes = sizeof value;
        const LSTATUS status = RegGetValueW(m_key, nullptr, Widen(key).c_str(), RRF_RT_REG_SZ,
                                            nullptr, value, &bytes);
        if (status == ERROR_FILE_NOT_FOUND) {
            return std::nullopt;
        }
        if (status != ERROR_SUCCESS) {
            m_report("HKEY_CURRENT_USER\\Software\\sntp-clock\\" + key
                     + (status == ERROR_MORE_DATA
                            ? ": longer than " + std::to_string(kMaxValueCharacters) + " characters"
                            : std::string(": not a text value"))
                     + "; the defaults are used");
            return std::nullopt;
        }
        // Other characters stay unreadable as '?'.
        std::string text;
        for (const wchar_t* c = value; *c != L'\0'; ++c) {
            text += *c < 0x80 ? static_cast<char>(*c) : '?';
        }
        return text;
    }

    bool WriteAll(const std::vector<std::pair<std::string, std::string>>& values) override
    {
        if (m_key == nullptr) {
            return false;
        }
        for (const auto& [key, value] : values) {
            const std::wstring wide = Widen(value);
            const DWORD bytes = static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t));
            if (RegSetValueExW(m_key, Widen(key).c_str(), 0, REG_SZ,
                               reinterpret_cast<const BYTE*>(wide.c_str()), bytes)
                != ERROR_SUCCESS) {
                return false;
            }
        }
        return true;
    }

private:
    const std::function<void(const std::string&)> m_report;
    HKEY m_key = nullptr;
};

}  // namespace

std::unique_ptr<Settings> OpenSettings(const std::function<void(const std::string&)>& report)
{
    return std::make_unique<RegistrySettings>(report);
}

}  // namespace platform

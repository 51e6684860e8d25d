// The settings in the INI file $XDG_CONFIG_HOME/sntp-clock/sntp-clock.ini
// (~/.config/... without it), where Qt's QSettings kept them. The file is
// read only when it is a regular file of at most kMaxSettingsBytes, opened
// without waiting (a FIFO there must not hang the clock), and it is
// replaced on save by a file written beside it and renamed over it, only
// where a regular file or nothing stands: a device or FIFO named by the
// path, or by a link there, is never written. A save never writes more
// than a start reads, and what it could not write is not written later.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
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

// The file a save replaces: path itself, or what its link names. Empty
// when that is there and is not a regular file.
std::string SaveTarget(const std::string& path)
{
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) {
        return errno == ENOENT ? path : std::string();
    }
    if (S_ISREG(status.st_mode)) {
        return path;
    }
    if (!S_ISLNK(status.st_mode)) {
        return {};
    }
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) == nullptr || stat(resolved, &status) != 0
        || !S_ISREG(status.st_mode)) {
        return {};
    }
    return resolved;
}

class ClosedFile {
public:
    explicit ClosedFile(int fd) : m_fd(fd) {}
    ~ClosedFile()
    {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    ClosedFile(const ClosedFile&) = delete;
    ClosedFile& operator=(const ClosedFile&) = delete;
    int Get() const { return m_fd; }
    // Closes it now; false when the close reports an error.
    bool Close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return close(fd) == 0;
    }

private:
    int m_fd;
};

bool WriteAllBytes(int fd, const std::string& text)
{
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = write(fd, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        written += static_cast<std::size_t>(count);
    }
    return true;
}

// A save killed between writing its file and renaming it leaves that file:
// the next save removes those of target's, once they are a minute old
// (younger ones may be another clock's save under way).
void RemoveLeftovers(const std::string& target)
{
    const std::filesystem::path path(target);
    const std::string prefix = path.filename().string() + ".";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0
            || !std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                            [](char c) { return std::isalnum(static_cast<unsigned char>(c)); })) {
            continue;
        }
        struct stat status {};
        if (lstat(entry.path().c_str(), &status) == 0 && S_ISREG(status.st_mode)
            && std::time(nullptr) - status.st_mtime > 60) {
            unlink(entry.path().c_str());
        }
    }
}

// text in place of target's contents, whole or not at all.
bool ReplaceFile(const std::string& target, const std::string& text)
{
    RemoveLeftovers(target);
    std::string temporary = target + ".XXXXXX";
    ClosedFile file(mkostemp(temporary.data(), O_CLOEXEC));
    if (file.Get() < 0) {
        return false;
    }
    struct stat status {};
    const mode_t mode = stat(target.c_str(), &status) == 0 ? status.st_mode & 0777 : 0644;
    const bool written = fchmod(file.Get(), mode) == 0 && WriteAllBytes(file.Get(), text)
        && fsync(file.Get()) == 0 && file.Close();
    if (!written || rename(temporary.c_str(), target.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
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
        const std::string target = SaveTarget(m_path);
        if (target.empty() || !ReplaceFile(target, text)) {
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

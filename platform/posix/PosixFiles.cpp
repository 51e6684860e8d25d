#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/Files.h"

namespace platform {

namespace {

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
bool ReplaceFile(const std::string& target, const std::string& text, std::string& why)
{
    RemoveLeftovers(target);
    std::string temporary = target + ".XXXXXX";
    ClosedFile file(mkostemp(temporary.data(), O_CLOEXEC));
    if (file.Get() < 0) {
        why = std::strerror(errno);
        return false;
    }
    struct stat status {};
    const mode_t mode = stat(target.c_str(), &status) == 0 ? status.st_mode & 0777 : 0644;
    const bool written = fchmod(file.Get(), mode) == 0 && WriteAllBytes(file.Get(), text)
        && fsync(file.Get()) == 0 && file.Close();
    if (!written || rename(temporary.c_str(), target.c_str()) != 0) {
        why = std::strerror(errno);
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

FileReader::~FileReader()
{
    if (m_handle != -1) {
        close(static_cast<int>(m_handle));
    }
}

bool FileReader::Open(const char* path, FileProblem& why)
{
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        why = errno == ENOENT || errno == ENOTDIR ? FileProblem::kMissing
            : errno == EISDIR                     ? FileProblem::kNotRegular
                                                  : FileProblem::kUnopenable;
        return false;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        why = FileProblem::kNotRegular;
        return false;
    }
    m_handle = fd;
    m_size = static_cast<std::uint64_t>(status.st_size);
    m_identity = FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                              static_cast<std::uint64_t>(status.st_ino)};
    why = FileProblem::kNone;
    return true;
}

long FileReader::Read(void* buffer, std::size_t capacity)
{
    for (;;) {
        const ssize_t count = read(static_cast<int>(m_handle), buffer, capacity);
        if (count >= 0 || errno != EINTR) {
            return static_cast<long>(count);
        }
    }
}

// The locale's files are UTF-8 here, as the window's texts are.
std::string FileTextAsUtf8(const std::string& bytes)
{
    return bytes;
}

bool Utf8AsFileText(const std::string& utf8, std::string& bytes)
{
    bytes = utf8;
    return true;
}

bool ReplaceFileWith(const std::string& path, const std::string& bytes, std::string& why)
{
    const std::string target = SaveTarget(path);
    if (target.empty()) {
        why = "not a regular file";
        return false;
    }
    return ReplaceFile(target, bytes, why);
}

const char* SystemLineEnd()
{
    return "\n";
}

}  // namespace platform

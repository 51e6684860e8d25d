#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Files.h"

namespace platform {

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

}  // namespace platform

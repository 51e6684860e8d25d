#include "platform/Files.h"

namespace platform {

BOOL ReadWholeFile(const char* path, std::uint64_t maxSize, std::vector<std::uint8_t>& bytes)
{
    FileReader file;
    if (!file.Open(path) || file.Size() > maxSize) {
        return FALSE;
    }
    bytes.resize(static_cast<std::size_t>(file.Size()));
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const long count = file.Read(bytes.data() + filled, bytes.size() - filled);
        if (count <= 0) {
            // An error, or the file shrank since it was opened.
            return FALSE;
        }
        filled += static_cast<std::size_t>(count);
    }
    return TRUE;
}

}  // namespace platform

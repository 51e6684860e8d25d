#include "platform/Files.h"

namespace platform {

bool FileReader::ReadAll(std::uint64_t maxSize, std::vector<std::uint8_t>& bytes,
                         FileProblem& why)
{
    if (Size() > maxSize) {
        why = FileProblem::kTooLarge;
        return false;
    }
    bytes.resize(static_cast<std::size_t>(Size()));
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const long count = Read(bytes.data() + filled, bytes.size() - filled);
        if (count <= 0) {
            // An error, or the file shrank since it was opened.
            why = FileProblem::kReadError;
            return false;
        }
        filled += static_cast<std::size_t>(count);
    }
    why = FileProblem::kNone;
    return true;
}

bool ReadWholeFile(const char* path, std::uint64_t maxSize, std::vector<std::uint8_t>& bytes,
                   FileProblem& why)
{
    FileReader file;
    return file.Open(path, why) && file.ReadAll(maxSize, bytes, why);
}

}  // namespace platform

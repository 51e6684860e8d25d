#include "platform/Files.h"

namespace platform {

BOOL ReadWholeFile(const char* path, std::uint64_t maxSize, std::vector<std::uint8_t>& bytes,
                   FileProblem& why)
{
    FileReader file;
    if (!file.Open(path, why)) {
        return FALSE;
    }
    if (file.Size() > maxSize) {
        why = FileProblem::kTooLarge;
        return FALSE;
    }
    bytes.resize(static_cast<std::size_t>(file.Size()));
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const long count = file.Read(bytes.data() + filled, bytes.size() - filled);
        if (count <= 0) {
            // An error, or the file shrank since it was opened.
            why = FileProblem::kReadError;
            return FALSE;
        }
        filled += static_cast<std::size_t>(count);
    }
    why = FileProblem::kNone;
    return TRUE;
}

}  // namespace platform

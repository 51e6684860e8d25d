/*
 * Reads an offset in seconds from a file named by an environment variable, afresh at each call,
 * and adds it to the system's time.
 */
#include "clock/window/ShiftedUtc.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

double ShiftSeconds()
{
    const char* const path = std::getenv("CLOCK_UTC_SHIFT_FILE");
    if (path == nullptr) {
        return 0.0;
    }
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rb"));
    if (!file) {
        return 0.0;
    }
    char text[64] = {};
    const std::size_t length = std::fread(text, 1, sizeof text - 1, file.get());
    text[length] = '\0';
    char* end = nullptr;
    const double shift = std::strtod(text, &end);
    // strtod leaves end at text when it converts nothing; whatever follows a number, such as a
    // newline, is ignored.
    return end == text ? 0.0 : shift;
}

}  // namespace

CNtpTime ShiftedUtcNow()
{
    return CNtpTime::Now().Plus(ShiftSeconds());
}

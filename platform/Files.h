// Reading the alarm schedule and its sound files, and saving the schedule
// and the settings. Only regular files are read: a FIFO, a device, a socket
// or a directory is refused at once, without waiting for a writer, so no
// path can hang the clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>


namespace platform {

// Why a file could not be read.
enum class FileProblem {
    kNone,
    kMissing,     // no such file
    kUnopenable,  // there, but not openable: access, sharing, a device's refusal
    kNotRegular,  // a directory, FIFO, device or socket
    kTooLarge,    // over the size limit of the read
    kReadError,   // an error, or the file shrank, while reading
};

// What tells one file from another, however its path is spelt: the device
// and inode on Linux, the volume serial number and file index on Windows.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;

    bool operator<(const FileIdentity& other) const
    {
        return volume != other.volume ? volume < other.volume : index < other.index;
    }
};

// One file open for reading; closed when the reader goes.
class FileReader {
public:
    FileReader() = default;
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // path's bytes as they are (the system's code page on Windows). false
    // when it cannot be opened or is not a regular file, with why set.
    bool Open(const char* path, FileProblem& why);
    // The file's size when it was opened.
    std::uint64_t Size() const { return m_size; }
    const FileIdentity& Identity() const { return m_identity; }
    // Up to capacity bytes; 0 at the end of the file, -1 on a read error.
    long Read(void* buffer, std::size_t capacity);
    // The rest of the file, when its size is at most maxSize and it reads
    // without error; false with why set otherwise.
    bool ReadAll(std::uint64_t maxSize, std::vector<std::uint8_t>& bytes, FileProblem& why);

private:
    std::intptr_t m_handle = -1;  // -1: none open
    std::uint64_t m_size = 0;
    FileIdentity m_identity;
};

// The whole of the regular file path, when it is at most maxSize bytes and
// reads without error; false with why set otherwise.
bool ReadWholeFile(const char* path, std::uint64_t maxSize, std::vector<std::uint8_t>& bytes,
                   FileProblem& why);

// Replaces the regular file path (or the one its link names), or makes it,
// with bytes, whole or not at all: they are written to a file beside it,
// flushed to disk and renamed over it. Something other than a regular file
// there is never written. A file that a save killed before its rename left
// is removed by a later save once it is a minute old (a younger one may be
// another program's save under way). false with why, in the system's
// words, when the old file stays as it was.
bool ReplaceFileWith(const std::string& path, const std::string& bytes, std::string& why);

// The end of a line in the system's text files: CR LF on Windows, LF elsewhere.
const char* SystemLineEnd();

// The text of a file's bytes (the alarm file's days and labels) as UTF-8:
// on Windows from the system's ANSI code page, in which the file is read
// and written, elsewhere as they are.
std::string FileTextAsUtf8(const std::string& bytes);
// UTF-8 text as a file's bytes; false when the code page cannot hold it.
bool Utf8AsFileText(const std::string& utf8, std::string& bytes);

}  // namespace platform

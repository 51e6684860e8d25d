/*
 * Keeps the bytes read at opening beside the editable lines made from them. A save first reads the
 * file again and goes on only if it finds the same state and the same bytes. The constructor and
 * Save share ReadSchedule, so both apply the same size limit and sort failures alike.
 */
#include "clock/alarms/AlarmFileStore.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "clock/alarms/AlarmSchedule.h"
#include "platform/Files.h"

namespace {

// The file's bytes as the schedule's reader may read them, and how.
AlarmFileStore::Opened ReadSchedule(const std::string& path, std::string& bytes)
{
    std::vector<std::uint8_t> read;
    platform::FileProblem why = platform::FileProblem::kNone;
    bytes.clear();
    if (platform::ReadWholeFile(path.c_str(), kMaxScheduleFileSize, read, why)) {
        bytes.assign(read.begin(), read.end());
        return AlarmFileStore::Opened::kRead;
    }
    switch (why) {
    case platform::FileProblem::kMissing:
        return AlarmFileStore::Opened::kMissing;
    case platform::FileProblem::kTooLarge:
        return AlarmFileStore::Opened::kTooLarge;
    default:
        return AlarmFileStore::Opened::kUnreadable;
    }
}

}  // namespace

AlarmFileStore::AlarmFileStore(std::string path, const std::string& newEnding)
    : m_path(std::move(path))
{
    m_opened = ReadSchedule(m_path, m_read);
    m_file = AlarmFile::Read(m_read, newEnding);
}

AlarmFileStore::Saved AlarmFileStore::Save(std::string& why)
{
    if (m_opened == Opened::kTooLarge || m_opened == Opened::kUnreadable) {
        return Saved::kRefused;
    }
    std::string now;
    const Opened found = ReadSchedule(m_path, now);
    // Both tests are needed: a missing file and an empty one both give no bytes, and only found
    // tells them apart.
    if (found != m_opened || now != m_read) {
        return Saved::kChangedOnDisk;
    }
    const std::string bytes = m_file.Bytes();
    if (!platform::ReplaceFileWith(m_path, bytes, why)) {
        return Saved::kFailed;
    }
    // A file that was missing now exists, so the next Save has to expect kRead.
    m_opened = Opened::kRead;
    m_read = bytes;
    return Saved::kSaved;
}

// The schedule file as the alarm editor opened it, and its save: never a
// byte lost that the editor did not change, never a file the editor did
// not read replaced.
//
//   AlarmFileStore store(kAlarmFileName);
//   store.File().Add(edit);
//   if (store.Save(why) != AlarmFileStore::Saved::kSaved) { tell(why); }
#pragma once

#include <string>

#include "clock/alarms/AlarmFile.h"

class AlarmFileStore {
public:
    enum class Opened {
        kRead,
        kMissing,     // none yet: the first save makes it
        // Not edited, never saved: past kMaxScheduleFileSize, which a save
        // would cut, or not a regular file, or a read error.
        kTooLarge,
        kUnreadable,
    };
    enum class Saved {
        kSaved,
        kChangedOnDisk,  // the file is not what was read: nothing written
        kRefused,        // what Opened said could not be saved
        kFailed,         // the write failed; the old file is whole
    };

    // Reads path whole; newEnding is the system's line end.
    AlarmFileStore(std::string path, const std::string& newEnding);

    Opened HowOpened() const { return m_opened; }
    AlarmFile& File() { return m_file; }
    const AlarmFile& File() const { return m_file; }
    // Writes the file as edited, whole or not at all, if the disk still
    // holds what was read; why tells a failure in the system's words. Once
    // saved, what was saved is what the next save expects to find.
    Saved Save(std::string& why);

private:
    const std::string m_path;
    Opened m_opened = Opened::kMissing;
    std::string m_read;  // the bytes read, none when missing
    AlarmFile m_file;
};

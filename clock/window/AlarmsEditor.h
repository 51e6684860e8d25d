// What the alarms' dialog lists and changes: the schedule file, each change
// saved at once (AlarmFileStore.h) and the window's alarms read again, as
// "Reload alarms" reads them. Fields are shown and typed in UTF-8, and kept
// in the file's bytes: a path or label left as it was keeps its bytes.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clock/alarms/AlarmFileStore.h"
#include "clock/alarms/AlarmSchedule.h"
#include "platform/Window.h"

// What the editor asks of the window.
class AlarmsEditorHost {
public:
    virtual ~AlarmsEditorHost() = default;
    // Reads the schedule again; the lines told as it was read.
    virtual std::vector<SkippedAlarmLine> ReloadAlarms() = 0;
    // The second the face shows.
    virtual std::optional<LocalTimeValue> ShownSecond() = 0;
    // Plays a sound once, as an alarm's.
    virtual void PlayOnce(const SoundBytes& sound) = 0;
    virtual int SnoozeMinutes() = 0;
    virtual void SetSnoozeMinutes(int minutes) = 0;
};

class AlarmsEditor final : public platform::AlarmsDialogOwner {
public:
    // path: the schedule file, as the window reads it.
    AlarmsEditor(std::string path, AlarmsEditorHost& host);

    std::vector<platform::AlarmListRow> Rows() override;
    platform::AlarmFields FieldsOf(std::size_t row) override;
    std::string Apply(std::optional<std::size_t> row, const platform::AlarmFields& fields) override;
    std::string Remove(std::size_t row) override;
    std::string SetOn(std::size_t row, bool on) override;
    void Play(const std::string& sound) override;
    int SnoozeMinutes() override { return m_host.SnoozeMinutes(); }
    void SetSnoozeMinutes(int minutes) override { m_host.SetSnoozeMinutes(minutes); }

private:
    // The change made to the file saved, and the alarms read again; or the
    // file read again as it is on disk, and why.
    std::string Saved();
    void Reopen();

    const std::string m_path;
    AlarmsEditorHost& m_host;
    std::unique_ptr<AlarmFileStore> m_store;
    std::vector<SkippedAlarmLine> m_told;     // as the alarms were last read
    std::vector<AlarmFileEntry> m_entries;    // as the rows were last given
};

// The alarms' dialog's texts, in the language of the texts.
platform::AlarmsDialog AlarmsDialogTexts();

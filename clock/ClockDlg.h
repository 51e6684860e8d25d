// CClockDlg: the clock's main window. It synchronises with the time server
// at start-up and every hour (the hourly query on a thread of its own, so
// the face goes on), shows the corrected local standard time on the clock
// face at each second's boundary with the date and the server's last answer
// in a tooltip, plays the
// alarms of the schedule, toggles its caption on a double-click, ignores
// Enter and closes on Escape.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "clock/AlarmSchedule.h"
#include "clock/BackgroundQuery.h"
#include "clock/LocalTime.h"
#include "clock/OffsetSource.h"
#include "clock/StaticClock.h"
#include "clock/SyncStatus.h"
#include "clock/TimeServer.h"
#include "platform/Sound.h"
#include "platform/Window.h"
#include "time/NtpTime.h"

constexpr unsigned ID_TIMER_TICK = 1025;
constexpr unsigned ID_TIMER_RESYNC = 1026;
constexpr unsigned ID_NOTIFY_SYNCHRONIZED = 1027;  // the hourly query ended
constexpr unsigned kResyncMilliseconds = 3600000;

// The built-in time server, one SNTP query per measurement.
OffsetSource& BuiltInTimeServer();

// The schedule file kAlarmFileName, each skipped line reported on the
// platform's diagnostics.
AlarmMap LoadScheduleReportingSkips();

// What the window takes from outside; tests give their own.
struct ClockSources {
    std::function<CNtpTime()> now = &CNtpTime::Now;  // the UTC clock
    OffsetSource* offsets = &BuiltInTimeServer();
    // Each alarm line that will not sound is reported as a diagnostic.
    std::function<AlarmMap()> schedule = &LoadScheduleReportingSkips;
    platform::SoundPlayer* sound = &platform::SystemSoundPlayer();
    unsigned resyncMilliseconds = kResyncMilliseconds;
};

class CClockDlg final : public platform::DialogEvents {
public:
    explicit CClockDlg(ClockSources sources = ClockSources());
    ~CClockDlg() override;

    // Runs the window until it is closed.
    int DoModal();

    BOOL OnInitDialog() override;
    void OnTimer(unsigned id) override;
    void OnNotify(unsigned id) override;
    void OnSize(int width, int height) override;
    void OnControlDoubleClick(int controlId) override;
    BOOL PreTranslateKey(platform::Key key) override;
    void OnCancel() override;

    // Replaces the offset by the time server's when it answers; blocks.
    void Synchronize();
    // The same on the query's thread: the offset changes when the answer
    // comes. Does nothing while a query is pending.
    void SynchronizeInBackground();
    BOOL SynchronizationPending() const { return m_query.Pending(); }
    // Seconds added to the system clock for display.
    double Offset() const { return m_offset; }
    // The text on the face.
    const std::string& ShownText() const { return m_clock.Text(); }
    // The tooltip's text: the date, and on a second line the last answer.
    const std::string& TipText() const { return m_tipText; }

private:
    void OnStnDblclkClock();
    // One tick: shows the second, sounds and re-arms alarms, and arms the
    // next tick for just after the next second's boundary.
    void ShowTime();
    void TakeSynchronization();
    // A new offset from the server, measured now; a tick must follow.
    void ApplyAnswer(double offset);

    void LoadAlarms();
    void ReleaseAlarms();

    ClockSources m_sources;
    std::unique_ptr<platform::Dialog> m_dialog;  // the window, while it runs
    CStaticClock m_clock;
    double m_offset = 0.0;
    std::int64_t m_zoneBias = 0;  // seconds, UTC = local standard time + bias
    AlarmMap m_alarms;
    std::optional<LocalTimeValue> m_lastShown;  // the second on the face
    bool m_answerUntold = false;  // m_offset is an answer the sync line does not tell yet
    std::string m_syncText = SyncStatusText(std::nullopt);
    std::string m_tipText;
    BackgroundQuery m_query;
    bool m_closing = false;
};

// CClockDlg: the clock's main window. It synchronises with each time server
// at start-up and every hour, a burst of queries each time on a thread of
// its own so that the face goes on, shows the corrected local standard time
// on the clock face at each second's boundary with the date and the
// server's last answer in a tooltip, plays the alarms of the schedule,
// toggles its caption on a double-click, ignores Enter and closes on Escape.
// What a sync is and what the face and the tip show are SyncEngine's, and
// when each sync runs is SyncDriver's; this class gives the driver the
// window's timers and notes and the bursts, and wires the face, the tip
// and the alarms to the window.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clock/alarms/AlarmEntry.h"
#include "clock/alarms/AlarmSchedule.h"
#include "clock/alarms/AlarmSnooze.h"
#include "clock/alarms/NextAlarm.h"
#include "clock/alarms/SoundRun.h"
#include "clock/shown/LocalTime.h"
#include "clock/sync/OffsetSource.h"
#include "clock/sync/SyncBurst.h"
#include "clock/sync/SyncDriver.h"
#include "clock/sync/SyncEngine.h"
#include "clock/sync/TimeKeeper.h"
#include "clock/sync/TimeServer.h"
#include "clock/window/AlarmsEditor.h"
#include "clock/window/FramePacing.h"
#include "clock/window/StaticClock.h"
#include "platform/Settings.h"
#include "platform/Sound.h"
#include "platform/Window.h"
#include "time/NtpTime.h"
#include "time/SteadyClock.h"

constexpr unsigned ID_TIMER_TICK = 1025;
// The first server's resync timer, and its note that a sync's first answer
// or its end arrived; the other servers' follow each, one a server.
constexpr unsigned ID_TIMER_RESYNC = 1026;
constexpr unsigned ID_NOTIFY_SYNCHRONIZED = 1027;
constexpr unsigned kResyncMilliseconds = 3600000;
// DoModal's result when the window is to open again with its sources made
// anew: the servers chosen in the window changed.
constexpr int kReopenResult = 3;

// The parts the window works with, all of them given: the program's from
// ProgramParts (ClockApp.h), the tests' their own. The clocks are also
// read on the sync's thread.
struct ClockParts {
    std::function<CNtpTime()> now;  // the UTC clock
    std::function<SteadyReadings()> steady;
    // The time servers, 1 to kMaxTimeServers × kMaxServerAddresses of
    // them (ServerSources.h), and each one's name as the tip gives it.
    std::vector<OffsetSource*> offsets;
    std::vector<std::string> serverNames;
    std::function<LoadedSchedule()> schedule;
    platform::SoundPlayer* sound = nullptr;
    ZoneSource zone;
    // Where the window's place and the servers chosen are kept between
    // runs; none keeps nothing.
    platform::Settings* settings = nullptr;
    // Each server's standing from a window before this one in the run,
    // by index as offsets; none for a server new to the run.
    std::vector<std::optional<TimeKeeper::Standing>> standings;
};

// How the window runs: what the build, the command line and the settings
// chose.
struct ClockOptions {
    unsigned resyncMilliseconds = kResyncMilliseconds;
    BurstPlan burst;
    // The zone's wall-clock time, daylight saving included, instead of its
    // standard time.
    bool daylightSaving = false;
    bool onTop = false;  // the window kept above others
    std::string programName = "clock";  // as the About box names it
    // The servers chosen in the window, kept in the settings, and whether
    // --server overrides them this run.
    std::vector<std::string> keptServers;
    bool serversFromCommandLine = false;
    // A line on stderr for each second's frame: when it was committed and
    // presented, and the lead (FramePacing.h).
    bool verbose = false;
};

class CClockDlg final : public platform::DialogEvents, private SyncTimers, private AlarmsEditorHost {
public:
    CClockDlg(ClockParts parts, ClockOptions options);
    ~CClockDlg() override;

    // Runs the window until it is closed.
    int DoModal();
    // Each server's standing, once the window has ended: for the next.
    std::vector<TimeKeeper::Standing> Standings() const;

    bool OnInitDialog() override;
    void OnTimer(unsigned id) override;
    void OnNotify(unsigned id) override;
    void OnSize(int width, int height) override;
    void OnControlDoubleClick(int controlId) override;
    bool PreTranslateKey(platform::Key key) override;
    void OnCancel() override;
    void OnContextMenu(bool atPointer) override;
    // What a choice of the context menu (ClockMenu.h) does; each setting it
    // changes is kept at once.
    void OnMenuCommand(unsigned id);

    // Starts a sync of every server, each burst on its own thread: the
    // offset follows each better answer as it comes (SyncDriver.h).
    void SynchronizeInBackground() { m_driver.SyncAll(); }
    bool SynchronizationPending() const { return m_driver.Pending(); }
    // Seconds added to the system clock for display, now.
    double Offset() const;
    // The rules' view of the time, for tests.
    const TimeKeeper& Keeper() const { return m_engine.Keeper(); }
    // The text on the face.
    const std::string& ShownText() const { return m_clock.Text(); }
    // The tooltip's text: the date (and while a sound plays, that Space
    // stops it), then the sync lines.
    const std::string& TipText() const { return m_tipText; }

private:
    void OnStnDblclkClock();
    // One tick: takes the answers that came since the last, shows the
    // second, sounds and re-arms alarms, and arms the next tick for just
    // after the next second's boundary, or the lead before it where the
    // window system tells when frames are shown.
    void ShowTime();
    // The sync timers, one a server, as the window's timers.
    void Arm(std::size_t server, std::chrono::milliseconds after) override;
    void Cancel(std::size_t server) override;
    // Hands the tip to the window when its text changed.
    void UpdateTipText();
    // The tip's alarm lines made anew: after a change of the alarms, the
    // sound, the snooze or the next alarm.
    void UpdateAlarmTip();
    void StopSound();
    // The ringing alarm rings again m_snoozeMinutes from the second shown.
    void Snooze();
    // The clocks read together, UTC between two readings of the steady
    // clocks close enough in time.
    ClockReadings ReadClocks() const;

    // Ends the window with result, the sound first and no sync left running.
    void Close(int result);
    void ChooseServers();
    void LoadAlarms();
    void ReleaseAlarms();
    // The window where it was at the last close, and above others if asked.
    void RestoreWindow();
    void ReadSnoozeMinutes();
    void EditAlarms();
    // For the alarms' dialog.
    std::vector<SkippedAlarmLine> ReloadAlarms() override;
    std::optional<LocalTimeValue> ShownSecond() override { return m_shown; }
    void PlayOnce(const SoundBytes& sound) override;
    int SnoozeMinutes() override { return m_snoozeMinutes; }
    void SetSnoozeMinutes(int minutes) override;
    void SaveWindow();

    ClockParts m_parts;
    ClockOptions m_options;
    std::unique_ptr<platform::Dialog> m_dialog;  // the window, while it runs
    CStaticClock m_clock;
    SyncEngine m_engine;
    AlarmMap m_alarms;
    AlarmOrder m_order;  // of m_alarms
    std::vector<SkippedAlarmLine> m_told;  // the schedule's lines told as it was read
    std::string m_date;  // the tip's first line, of the second shown
    std::string m_tipText;
    std::string m_alarmTip;  // the tip's alarm lines
    SoundRun m_sound;  // the alarm's sound playing, if one is
    std::optional<AlarmRing> m_ringing;  // the alarm of that sound
    std::optional<AlarmSnooze> m_snooze;
    int m_snoozeMinutes = kDefaultSnoozeMinutes;
    std::optional<LocalTimeValue> m_shown;  // the second shown last
    std::optional<NextAlarm> m_next;        // after the second shown
    bool m_silent = false;                  // the player has no sound device
    std::vector<std::unique_ptr<SyncBurst>> m_bursts;  // one a server
    SyncDriver m_driver;
    FramePacing m_pacing;
    bool m_closing = false;
    bool m_onTop = false;  // the window is kept above others
};

// CClockDlg: the clock's main window. It synchronises with the time server
// at start-up and every hour, shows the corrected local standard time on the
// clock face every 100 ms with the date in a tooltip, plays the alarms of
// the schedule, toggles its caption on a double-click, ignores Enter and
// closes on Escape.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "clock/AlarmSchedule.h"
#include "clock/StaticClock.h"
#include "platform/Sound.h"
#include "platform/Window.h"

constexpr unsigned ID_TIMER_TICK = 1025;
constexpr unsigned ID_TIMER_RESYNC = 1026;
constexpr unsigned kTickMilliseconds = 100;
constexpr unsigned kResyncMilliseconds = 3600000;

// Cloudflare's anycast time service, time.cloudflare.com.
constexpr const char* kTimeServer = "162.159.200.1";
constexpr std::uint16_t kNtpPort = 123;

class CClockDlg final : public platform::DialogEvents {
public:
    // sound: where the alarms play.
    explicit CClockDlg(platform::SoundPlayer& sound = platform::SystemSoundPlayer());
    ~CClockDlg() override;

    // Runs the window until it is closed.
    int DoModal();

    BOOL OnInitDialog() override;
    void OnTimer(unsigned id) override;
    void OnSize(int width, int height) override;
    void OnControlDoubleClick(int controlId) override;
    BOOL PreTranslateKey(platform::Key key) override;
    void OnCancel() override;

    // Replaces the offset by the time server's, when it answers.
    void Synchronize();
    // Seconds added to the system clock for display.
    double Offset() const { return m_offset; }

private:
    void OnStnDblclkClock();
    void ShowTime();

    void LoadAlarms();
    void FireAlarm(const std::string& key);
    void RearmAlarm();
    void ReleaseAlarms();

    std::unique_ptr<platform::Dialog> m_dialog;  // the window, while it runs
    CStaticClock m_clock;
    std::string m_server;
    double m_offset = 0.0;
    std::int64_t m_zoneBias = 0;  // seconds, UTC = local standard time + bias
    AlarmMap m_alarms;
    platform::SoundPlayer& m_sound;
};

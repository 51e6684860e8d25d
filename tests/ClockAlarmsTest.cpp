// The alarms through the clock's window as its display ticks (their rules'
// tables are ClockAlarmsTest's): driven by clocks the test sets, with a
// player that records what it is asked to play and a time server that
// never answers, on Qt's offscreen platform.
#include <gtest/gtest.h>

#include <time.h>
#include <unistd.h>

#include <QTimer>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <functional>
#include <string>
#include <vector>

#include "clock/alarms/AlarmSchedule.h"
#include "clock/window/ClockDlg.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "tests/support/ScriptedOffsetSource.h"
#include "tests/support/SilentWave.h"
#include "tests/support/SimulatedClocks.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/UtcAt.h"

namespace {

class ClockAlarmsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_folder.Path().empty());
        ASSERT_EQ(chdir(m_folder.Path().c_str()), 0);
        std::ofstream("a.wav") << "sound a";
        std::ofstream("b.wav") << "sound b";
        std::ofstream("c.wav") << "sound c";
        std::ofstream("Qarn.txt") << "A,07:30:00,a.wav\n"
                                     "A,7:31:00,a.wav\n"
                                     "A,23:55:00,b.wav\n"
                                     "A,12:00:00,c.wav\n";
        Show(22, 6, 0, 0, 0);
    }

    void TearDown() override
    {
        ASSERT_EQ(chdir("/"), 0);
    }

    void Show(int day, int hour, int minute, int second, int ms)
    {
        m_time.AdvanceTo(UtcAt(2026, 12, day, hour, minute, second, ms));
    }

    // Ticks as the window's timer would, at the time given.
    void Tick(int day, int hour, int minute, int second, int ms = 0)
    {
        Show(day, hour, minute, second, ms);
        m_clock.OnTimer(ID_TIMER_TICK);
    }

    // Ten ticks through one second, as a late or repeated tick would show it.
    void TickThrough(int day, int hour, int minute, int second)
    {
        for (int ms = 0; ms < 1000; ms += 100) {
            Tick(day, hour, minute, second, ms);
        }
    }

    void Run(const std::function<void()>& body) { RunDialog(m_clock, body); }

    ClockParts Parts()
    {
        ClockParts parts = SimulatedParts(m_time, m_server);
        parts.schedule = &LoadScheduleReportingSkips;
        parts.sound = &m_player;
        return parts;
    }

    TemporaryFolder m_folder{"firing"};
    RecordingSoundPlayer m_player;
    SimulatedClocks m_time;
    ScriptedOffsetSource m_server;  // silent
    CClockDlg m_clock{Parts(), QuickBursts(1)};
};

using Played = std::vector<std::string>;

TEST_F(ClockAlarmsTest, SoundsOnceADayAndIsRearmedTenMinutesLater)
{
    Run([this] {
        TickThrough(22, 7, 29, 59);
        EXPECT_EQ(m_player.m_played, Played{});
        TickThrough(22, 7, 30, 0);  // shown ten times, played once
        EXPECT_EQ(m_player.m_played, Played{"sound a"});
        TickThrough(22, 7, 30, 1);
        TickThrough(22, 7, 31, 0);  // the line written 7:31:00 never matches
        TickThrough(22, 7, 39, 59);
        Tick(22, 7, 30, 0);  // a step back over it: not again that day
        EXPECT_EQ(m_player.m_played, Played{"sound a"});
        Tick(22, 7, 40, 0);  // ten minutes after its time: armed again
        Tick(23, 7, 30, 0, 300);
        EXPECT_EQ(m_player.m_played, (Played{"sound a", "sound a"}));
    });
}

TEST_F(ClockAlarmsTest, JustBeforeMidnightIsRearmedAfterIt)
{
    Run([this] {
        TickThrough(22, 23, 55, 0);
        Tick(23, 0, 5, 0);
        Tick(23, 23, 55, 0);
        EXPECT_EQ(m_player.m_played, (Played{"sound b", "sound b"}));
    });
}

TEST_F(ClockAlarmsTest, ASecondSkippedByALateTickSoundsLate)
{
    Run([this] {
        // The thread was blocked from 11:59:59.9 to 12:00:01.0.
        Tick(22, 11, 59, 59, 900);
        EXPECT_EQ(m_player.m_played, Played{});
        Tick(22, 12, 0, 1, 0);
        EXPECT_EQ(m_player.m_played, Played{"sound c"});
        Tick(22, 12, 0, 0);  // a step back over it: not twice that day
        Tick(22, 12, 10, 0);
        Tick(22, 12, 0, 0, 500);  // not even once re-armed
        EXPECT_EQ(m_player.m_played, Played{"sound c"});
        Tick(23, 12, 0, 0);
        EXPECT_EQ(m_player.m_played, (Played{"sound c", "sound c"}));
    });
}

TEST_F(ClockAlarmsTest, ASecondSkippedByALargeStepStaysSilentThatDay)
{
    Run([this] {
        Tick(22, 11, 50, 0);
        Tick(22, 12, 5, 0);  // a resume from suspend
        EXPECT_EQ(m_player.m_played, Played{});
        Tick(23, 12, 0, 0);  // still armed the next day
        EXPECT_EQ(m_player.m_played, Played{"sound c"});
    });
}

TEST_F(ClockAlarmsTest, ClosingStopsTheSoundBeforeReleasingTheImages)
{
    Run([this] { Tick(22, 7, 30, 0); });
    EXPECT_EQ(m_player.m_played, Played{"sound a"});
    EXPECT_EQ(m_player.m_stopsWithImageAlive, std::vector<bool>{true});
    EXPECT_TRUE(m_player.m_last.expired());  // and nothing kept them afterwards
}

std::string FirstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

// While a sound plays, the tip's first line says that Space stops it; Space
// then stops it, and does nothing else, with or without a sound.
TEST_F(ClockAlarmsTest, SpaceStopsTheSoundPlaying)
{
    WriteSilence("two.wav", 2 * 8000);
    std::ofstream("Qarn.txt") << "A,07:30:00,a.wav\nA,12:30:00,two.wav\nA,12:31:00,two.wav\n";
    constexpr char kPlaying[] = "2026年12月22日　再生中 (スペースキーで停止)";
    Run([&] {
        Tick(22, 7, 30, 0);  // "sound a" is no WAVE: silent, nothing to stop
        EXPECT_EQ(FirstLine(m_clock.TipText()), "2026年12月22日");
        Tick(22, 12, 29, 59);
        EXPECT_EQ(FirstLine(m_clock.TipText()), "2026年12月22日");
        EXPECT_FALSE(m_clock.PreTranslateKey(platform::Key::kSpace));
        Tick(22, 12, 30, 0);
        EXPECT_EQ(FirstLine(m_clock.TipText()), kPlaying);
        Tick(22, 12, 30, 1, 900);
        EXPECT_EQ(FirstLine(m_clock.TipText()), kPlaying);
        Tick(22, 12, 30, 2, 100);  // the two seconds are over
        EXPECT_EQ(FirstLine(m_clock.TipText()), "2026年12月22日");
        EXPECT_TRUE(m_player.m_stopsWithImageAlive.empty());

        Tick(22, 12, 31, 0, 5);  // 57.9 s on in binary fractions: clear of the boundary
        EXPECT_EQ(FirstLine(m_clock.TipText()), kPlaying);
        EXPECT_FALSE(m_clock.PreTranslateKey(platform::Key::kSpace));
        EXPECT_EQ(m_player.m_stopsWithImageAlive, std::vector<bool>{true});
        EXPECT_EQ(FirstLine(m_clock.TipText()), "2026年12月22日");
        EXPECT_FALSE(m_clock.PreTranslateKey(platform::Key::kSpace));  // once only
        EXPECT_EQ(m_player.m_stopsWithImageAlive.size(), 1u);
    });
    EXPECT_EQ(m_player.m_plays, 3u);
}

// The tip tells the next alarm with its days and label, the alarm lines
// that will not ring, the alarm ringing; Z puts it off by the snooze's
// length on the face's clock, and the tip says until when.
TEST_F(ClockAlarmsTest, ASnoozeRingsAgainAndTheTipTellsTheAlarms)
{
    WriteSilence("two.wav", 2 * 8000);
    std::ofstream("Qarn.txt") << "A,12:30:00,two.wav,Mon-Fri,Lunch\n"
                                 "A,13:00:00,missing.wav\n"
                                 "A,18:00:00,two.wav,Sat Sun\n";
    const auto alarmLines = [this] {
        const std::string& tip = m_clock.TipText();
        const std::size_t at = tip.find("\n次のアラーム");
        const std::size_t ringing = tip.find("\nアラーム ");
        const std::size_t snoozed = tip.find("\nスヌーズ中");
        return tip.substr(std::min({at, ringing, snoozed, tip.size()}));
    };
    constexpr char kSilentLine[] = "\n鳴らないアラームが 1 件あります: アラーム... を見てください";
    Run([&] {
        Tick(22, 12, 0, 0);  // Tuesday
        EXPECT_EQ(alarmLines(), std::string("\n次のアラーム 12:30:00 月–金 (Lunch)") + kSilentLine);
        Tick(22, 12, 30, 0, 5);
        EXPECT_EQ(alarmLines(), std::string("\nアラーム Lunch\n次のアラーム 12:30:00 月–金 (Lunch)")
                                    + kSilentLine);
        EXPECT_FALSE(m_clock.PreTranslateKey(platform::Key::kZ));
        EXPECT_EQ(m_player.m_stopsWithImageAlive, std::vector<bool>{true});
        EXPECT_EQ(alarmLines(), std::string("\nスヌーズ中: 12:40:00 にもう一度鳴ります"
                                            "\n次のアラーム 12:30:00 月–金 (Lunch)")
                                    + kSilentLine);
        EXPECT_FALSE(m_clock.PreTranslateKey(platform::Key::kZ));  // nothing rings: nothing to put off
        Tick(22, 12, 39, 59, 5);
        EXPECT_EQ(m_player.m_plays, 1u);
        Tick(22, 12, 40, 0, 5);
        EXPECT_EQ(m_player.m_plays, 2u);
        EXPECT_EQ(alarmLines(), std::string("\nアラーム Lunch\n次のアラーム 12:30:00 月–金 (Lunch)")
                                    + kSilentLine);
        // Friday's is the last of the week: then Saturday evening's.
        Tick(25, 12, 30, 5, 5);
        EXPECT_EQ(alarmLines(), std::string("\n次のアラーム 18:00:00 土 日") + kSilentLine);
        m_player.m_silent = true;
        Tick(25, 12, 30, 6, 5);
        EXPECT_EQ(alarmLines(), std::string(""));
        EXPECT_NE(m_clock.TipText().find("\nアラームは鳴りません: 音声出力の装置がありません" + std::string(kSilentLine)),
                  std::string::npos);
    });
}

// The zone's wall-clock time, asked for: Sydney, whose daylight saving
// starts at 02:00 on 2026-10-04 (to 03:00) and ends at 03:00 on 2026-04-05
// (to 02:00). The spring's gap leaves its alarms silent that day; the
// autumn's repeated hour sounds nothing twice; the date follows the face.
class DaylightSavingTest : public testing::Test {
protected:
    void SetUp() override
    {
        const char* zone = std::getenv("TZ");
        m_zone = zone != nullptr ? std::optional<std::string>(zone) : std::nullopt;
        setenv("TZ", "Australia/Sydney", 1);
        tzset();
        ASSERT_FALSE(m_folder.Path().empty());
        ASSERT_EQ(chdir(m_folder.Path().c_str()), 0);
        std::ofstream("gap.wav") << "in the gap";
        std::ofstream("after.wav") << "after the gap";
        std::ofstream("twice.wav") << "in the repeated hour";
        std::ofstream("Qarn.txt") << "A,02:30:00,gap.wav\nA,03:00:00,after.wav\n"
                                     "A,02:15:00,twice.wav\n";
    }

    void TearDown() override
    {
        if (m_zone) {
            setenv("TZ", m_zone->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
        ASSERT_EQ(chdir("/"), 0);
    }

    // Ticks at the UTC time given.
    std::string TickAtUtc(std::uint16_t year, std::uint16_t month, std::uint16_t day,
                          std::uint16_t hour, std::uint16_t minute, std::uint16_t second)
    {
        m_time.AdvanceTo(UtcAt(year, month, day, hour, minute, second, 5));
        m_clock.OnTimer(ID_TIMER_TICK);
        return m_clock.ShownText();
    }

    ClockParts Parts()
    {
        ClockParts parts = SimulatedParts(m_time, m_server);
        parts.schedule = &LoadScheduleReportingSkips;
        parts.sound = &m_player;
        return parts;
    }
    static ClockOptions DaylightSaving()
    {
        ClockOptions options = QuickBursts(1);
        options.daylightSaving = true;
        return options;
    }

    std::optional<std::string> m_zone;
    TemporaryFolder m_folder{"daylight"};
    RecordingSoundPlayer m_player;
    SimulatedClocks m_time;
    ScriptedOffsetSource m_server;  // silent
    CClockDlg m_clock{Parts(), DaylightSaving()};
};

TEST_F(DaylightSavingTest, TheGapIsSilentAndTheRepeatedHourSoundsOnce)
{
    std::vector<std::string> shown;
    RunDialog(m_clock, [&] {
        shown.push_back(TickAtUtc(2026, 4, 4, 15, 14, 59));  // 02:14:59 daylight, +11
        shown.push_back(TickAtUtc(2026, 4, 4, 15, 15, 0));   // 02:15:00, the first time
        shown.push_back(TickAtUtc(2026, 4, 4, 15, 59, 59));
        shown.push_back(TickAtUtc(2026, 4, 4, 16, 0, 0));    // back to 02:00:00, +10
        shown.push_back(TickAtUtc(2026, 4, 4, 16, 15, 0));   // 02:15:00 again
        shown.push_back(TickAtUtc(2026, 10, 3, 15, 59, 59)); // 01:59:59, +10
        shown.push_back(TickAtUtc(2026, 10, 3, 16, 0, 0));   // on to 03:00:00, +11
        m_clock.OnTimer(ID_TIMER_TICK);
        EXPECT_EQ(m_clock.TipText().substr(0, m_clock.TipText().find('\n')),
                  "2026年10月04日");
        shown.push_back(TickAtUtc(2026, 12, 24, 13, 30, 0)); // Christmas, 00:30 daylight
        EXPECT_EQ(m_clock.TipText().substr(0, m_clock.TipText().find('\n')),
                  "2026年12月25日");
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"02:14:59", "02:15:00", "02:59:59", "02:00:00",
                                               "02:15:00", "01:59:59", "03:00:00",
                                               "00:30:00"}));
    EXPECT_EQ(m_player.m_played,
              (std::vector<std::string>{"in the repeated hour", "after the gap"}));
}

// The day is the face's: with daylight saving shown, 00:30 on Sunday the
// 27th in Sydney is 13:30 UTC on Saturday, when standard time still says
// 23:30 on Saturday.
TEST_F(DaylightSavingTest, AnAlarmsDaysAreThoseOfTheFacesClock)
{
    std::ofstream("Qarn.txt") << "A,00:30:00,gap.wav,Sun\nA,23:30:00,after.wav,Sat\n";
    RunDialog(m_clock, [&] {
        EXPECT_EQ(TickAtUtc(2026, 12, 26, 12, 29, 59), "23:29:59");
        EXPECT_EQ(TickAtUtc(2026, 12, 26, 12, 30, 0), "23:30:00");  // Saturday's
        EXPECT_EQ(TickAtUtc(2026, 12, 26, 13, 29, 59), "00:29:59");
        EXPECT_EQ(TickAtUtc(2026, 12, 26, 13, 30, 0), "00:30:00");  // Sunday's
    });
    EXPECT_EQ(m_player.m_played, (std::vector<std::string>{"after the gap", "in the gap"}));
}

}  // namespace


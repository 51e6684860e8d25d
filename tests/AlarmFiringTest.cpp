// The alarms of the clock's window as its display ticks: driven by clocks
// the test sets, with a player that records what it is asked to play and a
// time server that never answers. The window runs on Qt's offscreen
// platform, in a network namespace where nothing has a route.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QTimer>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "clock/ClockDlg.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "tests/support/ScriptedOffsetSource.h"
#include "tests/support/SimulatedClocks.h"
#include "tests/support/TemporaryFolder.h"

namespace {

class AlarmFiringTest : public testing::Test {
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
        m_time.AdvanceTo(SYSTEMTIME{2026, 12, 0, static_cast<std::uint16_t>(day),
                                    static_cast<std::uint16_t>(hour),
                                    static_cast<std::uint16_t>(minute),
                                    static_cast<std::uint16_t>(second),
                                    static_cast<std::uint16_t>(ms)});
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

    ClockSources Sources()
    {
        ClockSources sources = SimulatedSources(m_time, m_server, 1);
        sources.schedule = &LoadScheduleReportingSkips;
        sources.sound = &m_player;
        return sources;
    }

    TemporaryFolder m_folder{"firing"};
    RecordingSoundPlayer m_player;
    SimulatedClocks m_time;
    ScriptedOffsetSource m_server;  // silent
    CClockDlg m_clock{Sources()};
};

using Played = std::vector<std::string>;

TEST_F(AlarmFiringTest, SoundsOnceADayAndIsRearmedTenMinutesLater)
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

TEST_F(AlarmFiringTest, JustBeforeMidnightIsRearmedAfterIt)
{
    Run([this] {
        TickThrough(22, 23, 55, 0);
        Tick(23, 0, 5, 0);
        Tick(23, 23, 55, 0);
        EXPECT_EQ(m_player.m_played, (Played{"sound b", "sound b"}));
    });
}

TEST_F(AlarmFiringTest, ASecondSkippedByALateTickSoundsLate)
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

TEST_F(AlarmFiringTest, ASecondSkippedByALargeStepStaysSilentThatDay)
{
    Run([this] {
        Tick(22, 11, 50, 0);
        Tick(22, 12, 5, 0);  // a resume from suspend
        EXPECT_EQ(m_player.m_played, Played{});
        Tick(23, 12, 0, 0);  // still armed the next day
        EXPECT_EQ(m_player.m_played, Played{"sound c"});
    });
}

TEST_F(AlarmFiringTest, ClosingStopsTheSoundBeforeReleasingTheImages)
{
    Run([this] { Tick(22, 7, 30, 0); });
    EXPECT_EQ(m_player.m_played, Played{"sound a"});
    EXPECT_EQ(m_player.m_stopsWithImageAlive, std::vector<bool>{true});
    EXPECT_TRUE(m_player.m_last.expired());  // and nothing kept them afterwards
}

}  // namespace

// A whole day of the clock's window in simulated time, and an hour more: a
// tick a second of a clock the test moves, a schedule with an alarm in every
// second, and a time server that answers, stays silent, sends what is
// refused, and steps its time 10 s ahead and back again. The window runs on Qt's offscreen
// platform; its sounds go to a player that notes which one it was asked for.
#include <gtest/gtest.h>


#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "clock/alarms/AlarmSchedule.h"
#include "clock/window/ClockDlg.h"
#include "tests/support/Descriptors.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/RecordingSoundPlayer.h"
#include "tests/support/ResidentMemory.h"
#include "tests/support/ScriptedOffsetSource.h"
#include "tests/support/SimulatedClocks.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/UtcAt.h"

namespace {

constexpr int kDay = 86400;
// A day and the first hour of the next, whose alarms sound only if they
// were armed again.
constexpr int kTicks = kDay + 3600;

// The sounds name the second of the minute they belong to.
std::string SoundName(int secondOfMinute)
{
    return "s" + std::to_string(secondOfMinute) + ".wav";
}

// Hour by hour: an answer, silence, a reply refused, the time 10 s ahead,
// and back; one query a sync.
void ScriptTheHours(ScriptedOffsetSource& server, int hours)
{
    for (int hour = 0; hour <= hours; ++hour) {
        switch (hour % 5) {
        case 1:
            server.Silence();
            break;
        case 2:
            server.Refusal();
            break;
        default:
            server.Answer(hour % 5 == 3 ? 10.25 : 0.25);
            break;
        }
    }
}

// Seconds since midnight of a face text HH:MM:SS.
int SecondOfDay(const std::string& text)
{
    return std::stoi(text.substr(0, 2)) * 3600 + std::stoi(text.substr(3, 2)) * 60
        + std::stoi(text.substr(6, 2));
}

TEST(SimulatedDayTest, EveryResyncAsScriptedEveryAlarmOnceNothingGrows)
{
    TemporaryFolder folder("day");
    ASSERT_FALSE(folder.Path().empty());
    for (int s = 0; s < 60; ++s) {
        std::ofstream(folder.Path(SoundName(s))) << SoundName(s);
    }
    {
        std::ofstream schedule(folder.Path("Qarn.txt"));
        for (int s = 0; s < kDay; ++s) {
            char key[9];
            std::snprintf(key, sizeof key, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
            schedule << "A, " << key << ", " << folder.Path(SoundName(s % 60)) << "\r\n";
        }
    }

    SimulatedClocks time;
    time.AdvanceTo(UtcAt(2026, 12, 22));
    ScriptedOffsetSource server;
    ScriptTheHours(server, kTicks / 3600);
    // Only the count and the last sound, so that the test's own memory
    // stays flat with the clock's.
    RecordingSoundPlayer player(false);
    ClockParts parts = SimulatedParts(time, server);
    const std::string schedulePath = folder.Path("Qarn.txt");
    parts.schedule = [schedulePath] {
        return LoadedSchedule{LoadAlarmSchedule(schedulePath.c_str()), {}};
    };
    parts.sound = &player;
    CClockDlg clock(parts, QuickBursts(1));

    std::vector<double> offsets;
    int faultCount = 0;
    std::string faults;  // the first few
    int descriptorsAtFirst = 0, descriptorsAtLast = 0;
    long residentAtFirst = 0, residentAtLast = 0;
    RunDialog(clock, [&] {
        int shown = SecondOfDay(clock.ShownText());
        // After a tick or an answer: one sound for a second newly shown, or
        // for seconds jumped over (the latest's); none for a second shown
        // again.
        const auto follow = [&](const std::string& when, std::size_t playsBefore) {
            const int shownNow = SecondOfDay(clock.ShownText());
            const int advance = (shownNow - shown + kDay) % kDay;
            const bool forward = advance >= 1 && advance <= 60;
            const std::size_t plays = player.m_plays - playsBefore;
            if (plays != (forward ? 1u : 0u)
                || (plays == 1 && player.m_lastBytes != SoundName(shownNow % 60))) {
                if (++faultCount <= 10) {
                    faults += when + ": shown " + clock.ShownText() + ", "
                        + std::to_string(plays) + " sounds; ";
                }
            }
            if (forward) {
                shown = shownNow;
            }
        };
        for (int tick = 1; tick <= kTicks; ++tick) {
            std::size_t before = player.m_plays;
            time.Advance(1.0);
            clock.OnTimer(ID_TIMER_TICK);
            follow("tick " + std::to_string(tick), before);
            if (tick % 3600 == 0) {
                before = player.m_plays;
                SyncToTheEnd(clock);
                offsets.push_back(clock.Offset());
                // An answer is shown at once.
                follow("resync " + std::to_string(tick / 3600), before);
            }
            if (tick == 3600) {
                descriptorsAtFirst = OpenDescriptorCount();
                residentAtFirst = ResidentKiB();
            }
        }
        descriptorsAtLast = OpenDescriptorCount();
        residentAtLast = ResidentKiB();
    });

    EXPECT_EQ(faultCount, 0) << faults;
    // Every resync as scripted: a failure keeps the offset in force.
    std::vector<double> expected;
    double inForce = 0.25;  // the start-up answer
    for (int hour = 1; hour <= kTicks / 3600; ++hour) {
        const int turn = hour % 5;
        if (turn == 0 || turn == 3 || turn == 4) {
            inForce = turn == 3 ? 10.25 : 0.25;
        }
        expected.push_back(inForce);
    }
    EXPECT_EQ(offsets, expected);
    EXPECT_EQ(descriptorsAtLast, descriptorsAtFirst);
#ifndef __SANITIZE_ADDRESS__
    // (AddressSanitizer holds freed memory back, and its leak check covers this.)
    EXPECT_LT(residentAtLast - residentAtFirst, 2048) << "KiB";
#endif
}

}  // namespace

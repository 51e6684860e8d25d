// The main window's synchronisation, its tip and its tick, with the window
// on Qt's offscreen platform, a scripted offset source and simulated
// clocks: no socket.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QToolTip>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "clock/sync/SyncBurst.h"
#include "clock/window/ClockApp.h"
#include "clock/window/ClockDlg.h"
#include "res/resource.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/ScriptedOffsetSource.h"
#include "tests/support/SimulatedClocks.h"
#include "time/SntpPacket.h"

namespace {

void Resync(CClockDlg& clock)
{
    ASSERT_TRUE(SyncToTheEnd(clock));
}

// One query a sync, unless a test says otherwise.
class ScriptedClockTest : public testing::Test {
protected:
    // A tick of the window's timer, after seconds of simulated time.
    std::string TickAfter(double seconds)
    {
        m_time.Advance(seconds);
        m_clock.OnTimer(ID_TIMER_TICK);
        return m_clock.ShownText();
    }

    SimulatedClocks m_time;
    ScriptedOffsetSource m_server;
    CClockDlg m_clock{SimulatedParts(m_time, m_server), QuickBursts(1)};
};

TEST_F(ScriptedClockTest, AFailedQueryKeepsTheOffsetAndALateAnswerIsShownWhenItComes)
{
    m_server.Answer(2.37);                        // start-up
    m_server.Silence();                           // the first hour: no answer
    m_server.Answer(7.5, 0.001, /*held=*/true);   // the second: a slow one
    std::vector<std::string> shown;
    RunDialog(m_clock, [&] {
        shown.push_back(m_clock.ShownText());     // 11:59:58.25 + 2.37
        Resync(m_clock);
        EXPECT_EQ(m_clock.Offset(), 2.37);
        m_clock.OnTimer(ID_TIMER_RESYNC);
        // The face goes on, second by second, while the answer is awaited.
        for (int i = 0; i < 5; ++i) {
            shown.push_back(TickAfter(1.0));
        }
        EXPECT_TRUE(m_clock.SynchronizationPending());
        EXPECT_EQ(m_clock.Offset(), 2.37);
        m_server.Release();
        ASSERT_TRUE(PumpUntil([this] { return !m_clock.SynchronizationPending(); },
                              std::chrono::seconds(5)));
        // Shown when it arrives, without waiting for a tick.
        shown.push_back(m_clock.ShownText());
    });
    EXPECT_EQ(m_clock.Offset(), 7.5);
    EXPECT_EQ(m_server.Measurements(), 3);
    EXPECT_EQ(shown, (std::vector<std::string>{"12:00:00", "12:00:01", "12:00:02", "12:00:03",
                                               "12:00:04", "12:00:05", "12:00:10"}));
}

TEST_F(ScriptedClockTest, StepsOfTheSystemClockNeverReachTheFace)
{
    m_server.Answer(-0.25);                        // start-up
    m_server.Answer(3599.75, 0.001, /*held=*/true);  // the sync the first step starts
    m_server.Answer(2.25, 0.001, /*held=*/true);     // and the second's
    std::vector<std::string> shown;
    const auto synced = [this] {
        m_server.Release();
        return PumpUntil([this] { return !m_clock.SynchronizationPending(); },
                         std::chrono::seconds(5));
    };
    RunDialog(m_clock, [&] {
        shown.push_back(m_clock.ShownText());  // 11:59:58.0
        m_time.StepUtc(-3600.0);               // the system clock set back
        shown.push_back(TickAfter(1.3));
        // The offset moved at once against the step, and a sync began.
        EXPECT_NEAR(m_clock.Offset(), 3599.75, 1e-6);
        ASSERT_TRUE(PumpUntil([this] { return m_server.Measurements() == 2; },
                              std::chrono::seconds(5)));
        ASSERT_TRUE(synced());
        shown.push_back(m_clock.ShownText());
        m_time.StepUtc(3600.0 - 2.5);          // forward, 2.5 s short
        shown.push_back(TickAfter(0.6));
        ASSERT_TRUE(synced());
        EXPECT_NEAR(m_clock.Offset(), 2.25, 1e-6);
        shown.push_back(TickAfter(0.5));
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"11:59:58", "11:59:59", "11:59:59", "11:59:59",
                                               "12:00:00"}));
    EXPECT_EQ(m_server.Measurements(), 3);
}

// The tip's second line tells the last answer, on the face's clock, and
// keeps it through failures; a third tells when the latest sync failed,
// until one succeeds.
TEST_F(ScriptedClockTest, TheTipTellsTheLastAnswerOrThatNoneCame)
{
    m_server.Silence();  // start-up: no answer
    m_server.Answer(2.37);
    m_server.Silence();
    m_server.Answer(-0.25);
    std::vector<std::string> tips;
    RunDialog(m_clock, [&] {
        tips.push_back(m_clock.TipText());
        Resync(m_clock);  // at 11:59:58.25, shown as 12:00:00.62
        tips.push_back(m_clock.TipText());
        TickAfter(10.0);
        Resync(m_clock);
        tips.push_back(m_clock.TipText());
        TickAfter(5.0);
        Resync(m_clock);  // at 12:00:13.25, shown as 12:00:13.00
        tips.push_back(m_clock.TipText());
    });
    EXPECT_EQ(tips, (std::vector<std::string>{
                        "2026年12月22日\n時刻サーバーからの応答はまだありません\n"
                        "同期失敗 11:59:58 応答なし",
                        "2026年12月22日\n同期 12:00:00 +2.370 秒",
                        "2026年12月22日\n同期 12:00:00 +2.370 秒\n同期失敗 12:00:10 応答なし",
                        "2026年12月22日\n同期 12:00:13 -0.250 秒",
                    }));
}

// A burst through the window: the least delay counts, a kiss-o'-death
// DENY stops the queries for good, and the tip says so.
TEST(ScriptedBurstTest, TheLeastDelayCountsAndADenialStopsTheQueries)
{
    SimulatedClocks time;
    ScriptedOffsetSource server;
    // Answers that agree within their round trips.
    server.Answer(0.258, 0.020);
    server.Answer(0.250, 0.004);
    server.Answer(0.262, 0.030);
    server.Kiss(kKissDeny);  // ends the start-up burst
    CClockDlg clock(SimulatedParts(time, server), QuickBursts());
    double offset = 0.0;
    int measured = 0;
    std::string tip;
    RunDialog(clock, [&] {
        ASSERT_TRUE(PumpUntil([&clock] { return !clock.SynchronizationPending(); },
                              std::chrono::seconds(5)));
        offset = clock.Offset();
        measured = server.Measurements();
        clock.OnTimer(ID_TIMER_RESYNC);
        EXPECT_FALSE(clock.SynchronizationPending());
        time.Advance(1.0);
        clock.OnTimer(ID_TIMER_TICK);
        tip = clock.TipText();
    });
    EXPECT_DOUBLE_EQ(offset, 0.25);
    EXPECT_EQ(measured, 4);
    EXPECT_EQ(server.Measurements(), 4);
    EXPECT_EQ(tip, "2026年12月22日\n同期 11:59:58 +0.250 秒\n"
                   "時刻サーバーに拒否されました (DENY): 再起動まで問い合わせません");
}

// A burst's thread tells the window of its first answer and of its end,
// no more; a second start while the server still holds its reply is
// refused at once, asking nothing.
TEST(ScriptedBurstTest, ABurstTellsItsFirstAnswerAndItsEndAndStartsOnceAtATime)
{
    SimulatedClocks time;
    ScriptedOffsetSource server;
    server.Answer(2.5, 0.010, /*held=*/true);
    server.Answer(2.5, 0.005);
    server.Answer(2.5, 0.004);
    std::atomic<int> told{0};
    SyncBurst burst(
        server, [&time] { return ClockReadings{time.Now(), time.Steady()}; }, [&told] { ++told; });
    BurstPlan plan;
    plan.queries = 3;
    plan.spacing = std::chrono::milliseconds(0);
    ASSERT_TRUE(burst.Start(plan));
    ASSERT_TRUE(PumpUntil([&server] { return server.Measurements() == 1; },
                          std::chrono::seconds(5)));
    // Refused while the reply is held: it returns before the release.
    EXPECT_FALSE(burst.Start(plan));
    EXPECT_EQ(server.Measurements(), 1);
    server.Release();
    ASSERT_TRUE(PumpUntil([&told] { return told == 2; }, std::chrono::seconds(5)));
    EXPECT_EQ(burst.Take().samples.size(), 3u);
    EXPECT_EQ(server.Measurements(), 3);
    EXPECT_EQ(told, 2);
}

// A later answer of a burst counts from the next tick, not held back until
// the burst ends.
TEST(ScriptedBurstTest, ALaterAnswerCountsFromTheNextTickWhileItsBurstGoesOn)
{
    SimulatedClocks time;
    ScriptedOffsetSource server;
    for (int i = 0; i < 3; ++i) {
        server.Answer(2.37);                    // start-up
    }
    server.Answer(7.5, 0.010);                      // the hour's first answer
    server.Answer(7.498, 0.002, /*held=*/true);     // a better one that agrees
    server.Answer(7.5, 0.001, /*held=*/true);       // and one the test holds back
    CClockDlg clock(SimulatedParts(time, server), QuickBursts(3));
    std::vector<std::string> shown;
    double first = 0.0;
    double refined = 0.0;
    bool pending = false;
    RunDialog(clock, [&] {
        ASSERT_TRUE(PumpUntil([&clock] { return !clock.SynchronizationPending(); },
                              std::chrono::seconds(5)));
        clock.OnTimer(ID_TIMER_RESYNC);
        ASSERT_TRUE(PumpUntil([&clock] { return clock.Offset() != 2.37; },
                              std::chrono::seconds(5)));
        first = clock.Offset();
        shown.push_back(clock.ShownText());
        server.Release();
        // The sixth query is asked once the fifth's answer was handed over.
        ASSERT_TRUE(PumpUntil([&server] { return server.Measurements() == 6; },
                              std::chrono::seconds(5)));
        time.Advance(1.0);
        clock.OnTimer(ID_TIMER_TICK);
        shown.push_back(clock.ShownText());
        refined = clock.Offset();
        pending = clock.SynchronizationPending();
        server.Release();
        ASSERT_TRUE(PumpUntil([&clock] { return !clock.SynchronizationPending(); },
                              std::chrono::seconds(5)));
    });
    EXPECT_EQ(first, 7.5);
    EXPECT_EQ(refined, 7.498);
    EXPECT_EQ(shown, (std::vector<std::string>{"12:00:05", "12:00:06"}));
    EXPECT_TRUE(pending);
}

// The window's fixed rules, without running it: Enter would end the dialog
// and is kept from it; the program asks its server once an hour.
TEST(ClockRulesTest, EnterIsKeptFromTheDialogAndTheServerIsAskedHourly)
{
    CClockDlg clock(BuiltInParts(), ClockOptions());
    EXPECT_FALSE(clock.PreTranslateKey(platform::Key::kEnter));
    EXPECT_TRUE(clock.PreTranslateKey(platform::Key::kEscape));
    EXPECT_TRUE(clock.PreTranslateKey(platform::Key::kOther));
    EXPECT_EQ(ClockBuild().resyncMilliseconds, 60u * 60u * 1000u);
}

// A date tip on screen when local midnight passes shows the new date, not
// the one it opened with, and the answer of the day before carries its date.
TEST_F(ScriptedClockTest, AShownTipTakesUpTheNewDateAtMidnight)
{
    m_server.Answer(0.0);
    RunDialog(m_clock, [&] {
        EXPECT_EQ(TickAfter(12 * 3600.0), "23:59:58");  // UTC, the tests' zone
        QWidget* face = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            face = face != nullptr ? face : window->findChild<QWidget*>(CLOCK_FACE_TEXT);
        }
        ASSERT_NE(face, nullptr);
        // Hovered: the pointer over the face and its tip shown.
        face->setAttribute(Qt::WA_UnderMouse);
        QToolTip::showText(face->mapToGlobal(face->rect().center()), face->toolTip(), face);
        ASSERT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text().toStdString(), "2026年12月22日\n同期 11:59:58 +0.000 秒");
        EXPECT_EQ(TickAfter(2.0), "00:00:00");
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text().toStdString(),
                  "2026年12月23日\n同期 2026年12月22日 11:59:58 +0.000 秒");
        // Screen readers read the face's text as its name.
        QAccessibleInterface* const read = QAccessible::queryAccessibleInterface(face);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->text(QAccessible::Name).toStdString(), "00:00:00");
        QToolTip::hideText();
    });
}

// The resync timer fires once a sync: a sync that outlasts the period
// does not have the next queued behind it, and the next waits the period
// from its end (after a resume, when the period is the short retry, this
// kept failed syncs back to back).
TEST(ClockResyncTest, TheNextSyncIsDueAPeriodAfterTheLastEnded)
{
    SimulatedClocks time;
    ScriptedOffsetSource server;
    server.Answer(0.25);
    server.Silence(true);  // the second sync, held for several periods
    ClockOptions options = QuickBursts(1);
    options.resyncMilliseconds = 1000;
    CClockDlg clock(SimulatedParts(time, server), options);
    int afterRelease = 0;
    RunDialog(clock, [&] {
        // The first sync answered at start-up; the timer starts the second.
        ASSERT_TRUE(PumpUntil([&server] { return server.Measurements() == 2; },
                              std::chrono::seconds(5)));
        PumpUntil([] { return false; }, std::chrono::milliseconds(2500));
        server.Release();
        ASSERT_TRUE(PumpUntil([&clock] { return !clock.SynchronizationPending(); },
                              std::chrono::seconds(5)));
        PumpUntil([] { return false; }, std::chrono::milliseconds(300));
        afterRelease = server.Measurements();
        ASSERT_TRUE(PumpUntil([&server] { return server.Measurements() == 3; },
                              std::chrono::seconds(5)));
    });
    EXPECT_EQ(afterRelease, 2);
}

// The real timer: each tick of the running window comes just after a second
// of the corrected clock begins, and shows the second after the last.
TEST(ClockTickTest, TicksFollowTheCorrectedSecondsOneByOne)
{
    ScriptedOffsetSource server;
    server.Answer(0.37);
    std::vector<CNtpTime> readings;
    ClockParts parts = BuiltInParts();
    // The ticks' readings once the window is open, not those of the sync's thread.
    const std::thread::id window = std::this_thread::get_id();
    bool open = false;
    // A UTC clock that runs as the steady one from 0.23 s into a second: the
    // window opens 0.6 s into the corrected second, where a tick armed for
    // a fixed second instead of the next boundary would land every time.
    const auto started = std::chrono::steady_clock::now();
    const CNtpTime origin = CNtpTime::FromUnixTime(1798156800, 230000000);
    parts.now = [&readings, &open, window, started, origin] {
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
        const CNtpTime now = origin.Plus(elapsed.count());
        if (open && std::this_thread::get_id() == window) {
            readings.push_back(now);
        }
        return now;
    };
    parts.offsets = {&server};
    parts.schedule = [] { return LoadedSchedule(); };
    ClockOptions options;
    options.burst.queries = 1;
    CClockDlg clock(parts, options);
    RunDialog(clock, [&] {
        open = true;
        PumpUntil([] { return false; }, std::chrono::milliseconds(3300));
    });
    ASSERT_GE(readings.size(), 3u);
    // In the first half of their seconds: a tick armed a second after the
    // last would land 0.6 s into every one. One reading may lie later: the
    // window thread also reads the clock for the sync's end, which a slow
    // (sanitized) build may see after the window opened, and a busy machine
    // may wake one tick late.
    std::size_t late = 0;
    // A tick reads the clock to plan, and again once its second is painted.
    std::size_t ticks = 1;
    for (std::size_t i = 1; i < readings.size(); ++i) {
        ticks += readings[i].Diff(readings[i - 1]) > 0.1 ? 1 : 0;
        const CNtpTime corrected = readings[i].Plus(0.37);
        const CNtpTime previous = readings[i - 1].Plus(0.37);
        late += corrected.Fraction() >= 0x80000000u ? 1 : 0;
        // The second after the last reading's, or the same; never one
        // skipped.
        EXPECT_LE(corrected.Seconds() - previous.Seconds(), 1u) << i;
    }
    EXPECT_LE(late, 1u);
    const CNtpTime first = readings.front().Plus(0.37);
    const CNtpTime last = readings.back().Plus(0.37);
    // One tick a second, not more: the count of seconds passed, give or take
    // the one the window opened in.
    EXPECT_LE(ticks, last.Seconds() - first.Seconds() + 2);
}

}  // namespace

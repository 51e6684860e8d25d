// The main window's synchronisation and its tick, with the window on Qt's
// offscreen platform. The first tests ask a scripted SNTP server answering
// at the built-in time-server address, in a network namespace of their own
// in which that address is on loopback; the others give the window a
// scripted offset source and a simulated clock.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QToolTip>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "clock/ClockDlg.h"
#include "res/resource.h"
#include "tests/support/Descriptors.h"
#include "tests/support/SntpTestServer.h"

namespace {

using std::chrono::steady_clock;

SntpResponder AheadBy(double seconds)
{
    return [seconds](const Datagram& request) { return GoodReply(request, seconds); };
}

std::optional<Datagram> KissOfDeath(const Datagram& request)
{
    Datagram reply = GoodReply(request, 100.0);
    reply[1] = 0;
    return reply;
}

std::optional<Datagram> Silent(const Datagram&)
{
    return std::nullopt;
}

// Runs the clock's window; body runs inside its loop, then the window closes.
void RunClock(CClockDlg& clock, std::function<void()> body)
{
    QTimer::singleShot(0, [&clock, body] {
        body();
        clock.OnCancel();
    });
    clock.DoModal();
}

// Lets the window's loop run until done() or the time is up.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto deadline = steady_clock::now() + limit;
    while (!done()) {
        if (steady_clock::now() > deadline) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// The hourly query, run to its end.
void Resync(CClockDlg& clock)
{
    clock.OnTimer(ID_TIMER_RESYNC);
    ASSERT_TRUE(clock.SynchronizationPending());
    ASSERT_TRUE(PumpUntil([&clock] { return !clock.SynchronizationPending(); },
                          std::chrono::seconds(10)));
}

TEST(ClockDlgTest, SynchronizeAdoptsAnsweredOffsetsAndKeepsThemOtherwise)
{
    SntpTestServer server(AheadBy(2.5), kTimeServer, kNtpPort);
    CClockDlg clock;
    EXPECT_EQ(clock.Offset(), 0.0);
    double atStartUp = 0, answered = 0, refused = 0, silent = 0, answeredAgain = 0;
    RunClock(clock, [&] {
        atStartUp = clock.Offset();
        server.SetResponder(AheadBy(-7.25));
        Resync(clock);
        answered = clock.Offset();
        server.SetResponder(KissOfDeath);
        Resync(clock);
        refused = clock.Offset();
        server.SetResponder(Silent);
        Resync(clock);
        silent = clock.Offset();
        server.SetResponder(AheadBy(0.5));
        Resync(clock);
        answeredAgain = clock.Offset();
    });
    EXPECT_NEAR(atStartUp, 2.5, 0.01);
    EXPECT_NEAR(answered, -7.25, 0.01);
    EXPECT_EQ(refused, answered);
    EXPECT_EQ(silent, answered);
    EXPECT_NEAR(answeredAgain, 0.5, 0.01);
    EXPECT_EQ(server.Requests().size(), 5u);
}

TEST(ClockDlgTest, NoDescriptorLeftOpenByAThousandSynchronisations)
{
    SntpTestServer server(AheadBy(1.0), kTimeServer, kNtpPort);
    CClockDlg clock;
    int before = 0, after = 0;
    RunClock(clock, [&] {
        before = OpenDescriptorCount();
        for (int i = 0; i < 1000; ++i) {
            Resync(clock);
        }
        server.SetResponder(Silent);
        for (int i = 0; i < 2; ++i) {
            Resync(clock);
        }
        after = OpenDescriptorCount();
    });
    EXPECT_EQ(after, before);
    EXPECT_EQ(server.Requests().size(), 1003u);
    EXPECT_NEAR(clock.Offset(), 1.0, 0.01);
}

TEST(ClockDlgTest, ClosingDuringASilentQueryEndsAtOnce)
{
    SntpTestServer server(AheadBy(1.0), kTimeServer, kNtpPort);
    CClockDlg clock;
    steady_clock::time_point closed{};
    RunClock(clock, [&] {
        server.SetResponder(Silent);
        clock.OnTimer(ID_TIMER_RESYNC);
        ASSERT_TRUE(PumpUntil([&server] { return server.Requests().size() == 2; },
                              std::chrono::seconds(5)));
        closed = steady_clock::now();
    });
    // The query's 5 s wait is abandoned, not sat out.
    EXPECT_LT(steady_clock::now() - closed, std::chrono::seconds(2));
    EXPECT_NEAR(clock.Offset(), 1.0, 0.01);
}

// A time server whose answers the test writes in advance; an answer may be
// held back until the test releases it, as a slow or silent server would.
class ScriptedServer final : public OffsetSource {
public:
    // none: the query fails.
    void Queue(std::optional<double> answer, bool held = false)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_script.push_back(Step{answer, held});
    }
    void Release()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    int Measurements() const { return m_measurements; }

    BOOL Measure(double& offset, const std::atomic<bool>& abandon) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_measurements;
        if (m_script.empty()) {
            return FALSE;
        }
        const Step step = m_script.front();
        m_script.pop_front();
        if (step.held) {
            while (!m_released && !abandon) {
                m_changed.wait_for(lock, std::chrono::milliseconds(10));
            }
            m_released = false;
            if (abandon) {
                return FALSE;
            }
        }
        if (!step.answer) {
            return FALSE;
        }
        offset = *step.answer;
        return TRUE;
    }

private:
    struct Step {
        std::optional<double> answer;
        bool held;
    };
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Step> m_script;
    bool m_released = false;
    std::atomic<int> m_measurements{0};
};

// A clock that moves only when the test moves it; 2026-12-22 11:59:58.250
// UTC at first.
class SimulatedClock {
public:
    CNtpTime Now() const { return m_now; }
    void Advance(double seconds) { m_now = m_now.Plus(seconds); }

private:
    CNtpTime m_now = CNtpTime::FromSystemTime(SYSTEMTIME{2026, 12, 2, 22, 11, 59, 58, 250});
};

class ScriptedClockTest : public testing::Test {
protected:
    ClockSources Sources()
    {
        ClockSources sources;
        sources.now = [this] { return m_time.Now(); };
        sources.offsets = &m_server;
        sources.schedule = [] { return AlarmMap(); };
        return sources;
    }

    // A tick of the window's timer, after seconds of simulated time.
    std::string TickAfter(double seconds)
    {
        m_time.Advance(seconds);
        m_clock.OnTimer(ID_TIMER_TICK);
        return m_clock.ShownText();
    }

    SimulatedClock m_time;
    ScriptedServer m_server;
    CClockDlg m_clock{Sources()};
};

TEST_F(ScriptedClockTest, AFailedQueryKeepsTheOffsetAndALateAnswerIsShownWhenItComes)
{
    m_server.Queue(2.37);                         // start-up
    m_server.Queue(std::nullopt);                 // the first hour: no answer
    m_server.Queue(7.5, /*held=*/true);           // the second: a slow one
    std::vector<std::string> shown;
    RunClock(m_clock, [&] {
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

TEST_F(ScriptedClockTest, StepsOfTheClockAreFollowedAtTheNextTick)
{
    m_server.Queue(-0.25);
    std::vector<std::string> shown;
    RunClock(m_clock, [&] {
        shown.push_back(m_clock.ShownText());  // 11:59:58.0
        shown.push_back(TickAfter(-3600.0));   // the system clock set back
        shown.push_back(TickAfter(7200.5));    // and forward
        shown.push_back(TickAfter(0.6));
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"11:59:58", "10:59:58", "12:59:58",
                                               "12:59:59"}));
}

// The tip's second line tells the last answer, on the face's clock, and
// keeps it through failures.
TEST_F(ScriptedClockTest, TheTipTellsTheLastAnswerOrThatNoneCame)
{
    m_server.Queue(std::nullopt);  // start-up: no answer
    m_server.Queue(2.37);
    m_server.Queue(std::nullopt);
    m_server.Queue(-0.25);
    std::vector<std::string> tips;
    RunClock(m_clock, [&] {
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
                        "2026年12月22日\n時刻サーバーからの応答はまだありません",
                        "2026年12月22日\n同期 12:00:00 +2.370 秒",
                        "2026年12月22日\n同期 12:00:00 +2.370 秒",
                        "2026年12月22日\n同期 12:00:13 -0.250 秒",
                    }));
}

// The window's fixed rules, without running it: Enter would end the dialog
// and is kept from it; the built-in server is asked once an hour.
TEST(ClockRulesTest, EnterIsKeptFromTheDialogAndTheServerIsAskedHourly)
{
    CClockDlg clock;
    EXPECT_FALSE(clock.PreTranslateKey(platform::Key::kEnter));
    EXPECT_TRUE(clock.PreTranslateKey(platform::Key::kEscape));
    EXPECT_TRUE(clock.PreTranslateKey(platform::Key::kOther));
    EXPECT_EQ(ClockSources().resyncMilliseconds, 60u * 60u * 1000u);
}

// A date tip on screen when local midnight passes shows the new date, not
// the one it opened with.
TEST_F(ScriptedClockTest, AShownTipTakesUpTheNewDateAtMidnight)
{
    m_server.Queue(0.0);
    RunClock(m_clock, [&] {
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
        EXPECT_EQ(QToolTip::text().toStdString(), "2026年12月23日\n同期 11:59:58 +0.000 秒");
        // Screen readers read the face's text as its name.
        EXPECT_EQ(face->accessibleName().toStdString(), "00:00:00");
        QToolTip::hideText();
    });
}

// The real timer: each tick of the running window comes just after a second
// of the corrected clock begins, and shows the second after the last.
TEST(ClockTickTest, TicksFollowTheCorrectedSecondsOneByOne)
{
    ScriptedServer server;
    server.Queue(0.37);
    std::vector<CNtpTime> readings;
    ClockSources sources;
    sources.now = [&readings] {
        readings.push_back(CNtpTime::Now());
        return readings.back();
    };
    sources.offsets = &server;
    sources.schedule = [] { return AlarmMap(); };
    CClockDlg clock(sources);
    RunClock(clock, [&] { PumpUntil([] { return false; }, std::chrono::milliseconds(3300)); });
    ASSERT_GE(readings.size(), 3u);
    for (std::size_t i = 1; i < readings.size(); ++i) {
        const CNtpTime corrected = readings[i].Plus(0.37);
        const CNtpTime previous = readings[i - 1].Plus(0.37);
        // In the first half of its second, and the next second after the
        // last tick's (a tick that woke early would show the same one).
        EXPECT_LT(corrected.Fraction(), 0x80000000u) << i;
        EXPECT_LE(corrected.Seconds() - previous.Seconds(), 1u) << i;
    }
    const CNtpTime first = readings.front().Plus(0.37);
    const CNtpTime last = readings.back().Plus(0.37);
    // One tick a second, not more: the count of seconds passed, give or take
    // the one the window opened in.
    EXPECT_LE(readings.size(), last.Seconds() - first.Seconds() + 2);
}

}  // namespace

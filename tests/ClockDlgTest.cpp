// The main window's synchronisation against a scripted server answering at
// the built-in time-server address. Runs in a network namespace of its own
// in which that address is on loopback, with the window on Qt's offscreen
// platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <atomic>
#include <functional>

#include "clock/ClockDlg.h"
#include "tests/support/Descriptors.h"
#include "tests/support/SntpTestServer.h"

namespace {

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

TEST(ClockDlgTest, SynchronizeAdoptsAnsweredOffsetsAndKeepsThemOtherwise)
{
    SntpTestServer server(AheadBy(2.5), kTimeServer, kNtpPort);
    CClockDlg clock;
    EXPECT_EQ(clock.Offset(), 0.0);
    double atStartUp = 0, answered = 0, refused = 0, silent = 0, answeredAgain = 0;
    RunClock(clock, [&] {
        atStartUp = clock.Offset();
        server.SetResponder(AheadBy(-7.25));
        clock.OnTimer(ID_TIMER_RESYNC);
        answered = clock.Offset();
        server.SetResponder(KissOfDeath);
        clock.OnTimer(ID_TIMER_RESYNC);
        refused = clock.Offset();
        server.SetResponder(Silent);
        clock.OnTimer(ID_TIMER_RESYNC);
        silent = clock.Offset();
        server.SetResponder(AheadBy(0.5));
        clock.OnTimer(ID_TIMER_RESYNC);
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
            clock.OnTimer(ID_TIMER_RESYNC);
        }
        server.SetResponder(Silent);
        for (int i = 0; i < 2; ++i) {
            clock.OnTimer(ID_TIMER_RESYNC);
        }
        after = OpenDescriptorCount();
    });
    EXPECT_EQ(after, before);
    EXPECT_EQ(server.Requests().size(), 1003u);
    EXPECT_NEAR(clock.Offset(), 1.0, 0.01);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

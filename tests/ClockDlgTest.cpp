// The main window's synchronisation through real sockets, with the window
// on Qt's offscreen platform: a scripted SNTP server answers at the
// built-in time-server address, in a network namespace of the tests' own in
// which that address is on loopback.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "clock/window/ClockDlg.h"
#include "tests/support/Descriptors.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/SimulatedClocks.h"
#include "tests/support/SntpTestServer.h"
#include "time/SntpPacket.h"

namespace {

using std::chrono::steady_clock;

SntpResponder AheadBy(double seconds)
{
    return [seconds](const Datagram& request) { return GoodReply(request, seconds); };
}

// A kiss asking for fewer queries: it ends the burst, and the clock asks on.
std::optional<Datagram> KissOfDeath(const Datagram& request)
{
    Datagram reply = GoodReply(request, 100.0);
    reply[1] = 0;
    std::copy_n("RATE", 4, reply.begin() + 12);
    return reply;
}

std::optional<Datagram> Silent(const Datagram&)
{
    return std::nullopt;
}

// The same, a burst of queries with no spacing, on simulated clocks that
// each sync moves on by two minutes: within the bounds on requests, so
// that every sync asked for is sent.
ClockParts BuiltInParts(SimulatedClocks& time)
{
    ClockParts parts = ::BuiltInParts();
    parts.now = [&time] { return time.Now(); };
    parts.steady = [&time] { return time.Steady(); };
    return parts;
}

void Resync(CClockDlg& clock, SimulatedClocks& time)
{
    time.Advance(120.0);
    ASSERT_TRUE(SyncToTheEnd(clock));
}

TEST(ClockDlgTest, SynchronizeAdoptsAnsweredOffsetsAndKeepsThemOtherwise)
{
    SntpTestServer server(AheadBy(2.5), kTimeServer, kNtpPort);
    SimulatedClocks time;
    CClockDlg clock(BuiltInParts(time), QuickBursts(2));
    EXPECT_EQ(clock.Offset(), 0.0);
    double atStartUp = 0, answered = 0, refused = 0, silent = 0, answeredAgain = 0;
    RunDialog(clock, [&] {
        atStartUp = clock.Offset();
        server.SetResponder(AheadBy(-7.25));
        Resync(clock, time);
        answered = clock.Offset();
        server.SetResponder(KissOfDeath);
        Resync(clock, time);
        refused = clock.Offset();
        server.SetResponder(Silent);
        Resync(clock, time);
        silent = clock.Offset();
        server.SetResponder(AheadBy(0.5));
        Resync(clock, time);
        answeredAgain = clock.Offset();
    });
    EXPECT_NEAR(atStartUp, 2.5, 0.01);
    EXPECT_NEAR(answered, -7.25, 0.01);
    EXPECT_EQ(refused, answered);
    EXPECT_EQ(silent, answered);
    EXPECT_NEAR(answeredAgain, 0.5, 0.01);
    // Two queries a sync, but the kiss-o'-death ends its burst at once.
    EXPECT_EQ(server.Requests().size(), 9u);
}

TEST(ClockDlgTest, NoDescriptorLeftOpenByAThousandSynchronisations)
{
    SntpTestServer server(AheadBy(1.0), kTimeServer, kNtpPort);
    SimulatedClocks time;
    CClockDlg clock(BuiltInParts(time), QuickBursts(1));
    int before = 0, after = 0;
    RunDialog(clock, [&] {
        before = OpenDescriptorCount();
        for (int i = 0; i < 1000; ++i) {
            Resync(clock, time);
        }
        server.SetResponder(Silent);
        for (int i = 0; i < 2; ++i) {
            Resync(clock, time);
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
    // The built-in burst: queries 2 s apart, each waiting up to 2 s.
    CClockDlg clock(::BuiltInParts(), ClockOptions());
    steady_clock::time_point closed{};
    RunDialog(clock, [&] {
        server.SetResponder(Silent);
        ASSERT_TRUE(PumpUntil([&server] { return server.Requests().size() == 2; },
                              std::chrono::seconds(5)));
        closed = steady_clock::now();
    });
    // The query's wait is abandoned, not sat out, and so is the burst.
    EXPECT_LT(steady_clock::now() - closed, std::chrono::seconds(2));
    EXPECT_NEAR(clock.Offset(), 1.0, 0.01);
}

}  // namespace

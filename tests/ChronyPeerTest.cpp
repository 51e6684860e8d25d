// The SNTP client against a real NTP server: a chronyd of the test's own on
// 127.0.0.1, serving its local clock at stratum 10 and never touching the
// system clock.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "clock/sync/BurstPlan.h"
#include "clock/sync/OffsetSource.h"
#include "clock/sync/SyncEngine.h"
#include "tests/support/ChronyProcess.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/ThreadSyncLoop.h"
#include "time/SntpClient.h"

namespace {

class ChronyServer {
public:
    // extra: lines added to its configuration.
    explicit ChronyServer(const std::string& extra = std::string())
        : m_port(FreeUdpPort()),
          m_chronyd(m_folder.Path(), "chrony",
                    "port " + std::to_string(m_port) + "\nlocal stratum 10\nallow 127.0.0.1\n"
                        + "bindaddress 127.0.0.1\n" + extra)
    {
    }

    std::uint16_t Port() const { return m_port; }
    bool Running() const { return m_chronyd.Running(); }

private:
    TemporaryFolder m_folder{"chrony"};  // gone after chronyd
    std::uint16_t m_port = 0;
    ChronyProcess m_chronyd;
};

TEST(ChronyPeerTest, QueryMeasuresTheLocalServer)
{
    ChronyServer chrony;
    CSntpClient client;
    client.m_timeout = 200;
    CSntpResponse response;
    bool answered = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!answered && chrony.Running() && std::chrono::steady_clock::now() < deadline) {
        answered = client.Query("127.0.0.1", response, chrony.Port());
        if (!answered) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    ASSERT_TRUE(answered) << "chronyd did not answer; is it installed?";
    EXPECT_EQ(response.stratum, 10);
    EXPECT_NE(response.leap, 3);

    // chronyd serves the system clock itself, so the true offset is 0:
    // stamped at full resolution on both sides, no exchange takes less
    // than no time, and the offset lies within half the round trip of 0,
    // however long a busy machine makes the round trip, give or take the
    // stamps' 2^-32 s and the clock's own reading.
    for (int i = 0; i < 15; ++i) {
        ASSERT_TRUE(client.Query("127.0.0.1", response, chrony.Port())) << "query " << i;
        EXPECT_GE(response.delay, 0.0) << "query " << i;
        EXPECT_LE(std::fabs(response.offset), response.delay / 2.0 + 0.00001)
            << "query " << i << ", delay " << response.delay;
    }
}

// The clock's own burst, 8 queries 2 s apart, passes chronyd's rate
// limiting: every query is answered, and the least delay counts.
TEST(ChronyPeerTest, ABurstIsAnsweredWholeUnderRateLimiting)
{
    ChronyServer chrony("ratelimit\n");
    CSntpClient probe;
    probe.m_timeout = 200;
    CSntpResponse response;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    bool up = false;
    while (!up && chrony.Running() && std::chrono::steady_clock::now() < deadline) {
        up = probe.Query("127.0.0.1", response, chrony.Port());
        std::this_thread::sleep_for(std::chrono::milliseconds(up ? 2000 : 100));
    }
    ASSERT_TRUE(up) << "chronyd did not answer; is it installed?";

    SntpOffsetSource server("127.0.0.1", chrony.Port(), timekeeping::kQueryLimitMilliseconds);
    const auto readings = [] { return ClockReadings{CNtpTime::Now(), ReadSteadyClocks()}; };
    SyncEngine engine(std::chrono::hours(1), UtcZone(), false);
    ThreadSyncLoop loop(engine, {&server}, readings);
    std::vector<SyncSample> samples;
    loop.Driver().Watch(
        [&samples](std::size_t, const BurstTaken& taken, const SyncEngine::Progress&) {
            samples.insert(samples.end(), taken.samples.begin(), taken.samples.end());
        });
    loop.Driver().SyncAll();
    ASSERT_TRUE(loop.Driver().Pending());
    loop.RunWhilePending();
    ASSERT_EQ(samples.size(), timekeeping::kBurstQueries);
    double least = 1.0;
    for (const SyncSample& sample : samples) {
        EXPECT_EQ(sample.measured.result, Measurement::Result::kAnswered);
        EXPECT_EQ(sample.measured.packets, 1u);
        least = std::min(least, sample.measured.delay);
    }
    // The true offset is 0: the one applied lies within half the least
    // round trip of it, as every answer lies within half its own.
    EXPECT_LE(std::fabs(engine.Offset(CNtpTime::Now())), least / 2.0 + 0.00001);
    EXPECT_EQ(engine.Keeper().LastFailure(), SyncFailure::kNone);
    // The next sync is armed for the hour after.
    EXPECT_EQ(loop.Armed().count(0), 1u);
}

}  // namespace

// The SNTP client over real sockets against a scripted server on 127.0.0.1
// or ::1. Runs inside a network namespace of its own (see
// tests/CMakeLists.txt), so that name lookups never leave the machine; its
// hosts file has both.test on ::1 and 127.0.0.1, v6.test on ::1 and
// moved.test on 127.0.0.2, and the tests may rewrite it.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/support/Descriptors.h"
#include "tests/support/SntpTestServer.h"
#include "time/SntpClient.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// GoodReply stamps one instant of the round trip: the offset measured lies
// within half the round trip of the server's, however long a busy machine
// took over it; the stamps' rounding is far below the slack.
constexpr double kStampSlack = 1e-6;

std::optional<Datagram> Changed(const Datagram& request, const std::function<void(Datagram&)>& change)
{
    Datagram reply = GoodReply(request);
    change(reply);
    return reply;
}

std::optional<Datagram> Silent(const Datagram&)
{
    return std::nullopt;
}

struct ReplyRow {
    const char* name;
    SntpResponder responder;
    bool result;
    CSntpClient::Failure failure;  // why, when result is false
};

TEST(SntpClientTest, RepliesOfEveryKind)
{
    const auto sized = [](std::size_t size) {
        return [size](const Datagram& request) {
            return Changed(request, [size](Datagram& p) { p.resize(size, 0xEE); });
        };
    };
    const auto changed = [](std::function<void(Datagram&)> change) {
        return [change](const Datagram& request) { return Changed(request, change); };
    };
    const ReplyRow rows[] = {
        {"normal", [](const Datagram& r) { return GoodReply(r); }, true, CSntpClient::Failure::kNone},
        {"silent", Silent, false, CSntpClient::Failure::kNoAnswer},
        {"0 bytes", sized(0), false, CSntpClient::Failure::kBadReply},
        {"20 bytes", sized(20), false, CSntpClient::Failure::kBadReply},
        {"47 bytes", sized(47), false, CSntpClient::Failure::kBadReply},
        {"48 bytes", sized(48), true, CSntpClient::Failure::kNone},
        {"68 bytes", sized(68), true, CSntpClient::Failure::kNone},
        {"100 bytes", sized(100), true, CSntpClient::Failure::kNone},
        {"wrong mode", changed([](Datagram& p) { p[0] = 0x23; }), false, CSntpClient::Failure::kBadReply},
        {"leap 3", changed([](Datagram& p) { p[0] |= 0xC0; }), false, CSntpClient::Failure::kUnsynchronized},
        {"stratum 0, a kiss-o'-death", changed([](Datagram& p) {
             p[1] = 0;
             std::copy_n("DENY", 4, p.begin() + 12);
         }), false, CSntpClient::Failure::kKissOfDeath},
        // A server starting: not ready, no word to stop.
        {"stratum 0, INIT", changed([](Datagram& p) {
             p[1] = 0;
             std::copy_n("INIT", 4, p.begin() + 12);
         }), false, CSntpClient::Failure::kUnsynchronized},
        {"stratum 16", changed([](Datagram& p) { p[1] = 16; }), false, CSntpClient::Failure::kUnsynchronized},
        {"zero transmit", changed([](Datagram& p) { std::fill(p.begin() + 40, p.end(), 0); }), false, CSntpClient::Failure::kBadReply},
        {"wrong originate", changed([](Datagram& p) { p[27] ^= 1; }), false, CSntpClient::Failure::kBadReply},
        {"zero receive", changed([](Datagram& p) { std::fill(p.begin() + 32, p.begin() + 40, 0); }), false, CSntpClient::Failure::kBadReply},
        {"receive after transmit", changed([](Datagram& p) { p[32] ^= 0x01; }), false, CSntpClient::Failure::kBadReply},
    };
    SntpTestServer server(nullptr);
    for (const ReplyRow& row : rows) {
        SCOPED_TRACE(row.name);
        server.SetResponder(row.responder);
        CSntpClient client;
        client.m_timeout = 300;
        CSntpResponse response;
        const bool result = client.Query("127.0.0.1", response, server.Port());
        EXPECT_EQ(result, row.result);
        EXPECT_EQ(client.m_failure, row.failure);
        if (result) {
            EXPECT_EQ(response.stratum, 2);
            EXPECT_EQ(response.leap, 0);
            EXPECT_NEAR(response.offset, 0.0, response.delay / 2.0 + kStampSlack);
        }
    }
}

TEST(SntpClientTest, RequestArrivesAsSentAndTheOffsetIsMeasured)
{
    SntpTestServer server([](const Datagram& request) { return GoodReply(request, 2.5); });
    CSntpClient client;
    CSntpResponse response;
    const CNtpTime before = CNtpTime::Now();
    ASSERT_TRUE(client.Query("127.0.0.1", response, server.Port()));
    const CNtpTime after = CNtpTime::Now();

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const Datagram& request = requests[0];
    ASSERT_EQ(request.size(), 48u);
    EXPECT_EQ(request[0], 0x1B);
    for (std::size_t i = 1; i < 40; ++i) {
        EXPECT_EQ(request[i], 0) << "byte " << i;
    }
    const CNtpTime sent = CNtpTime::FromNetwork(request.data() + 40);
    EXPECT_EQ(response.originate, sent);
    EXPECT_GE(sent.Diff(before), 0.0);
    EXPECT_LE(sent.Diff(after), 0.0);
    EXPECT_GE(response.destination.Diff(sent), 0.0);
    EXPECT_LE(response.destination.Diff(after), 0.0);

    EXPECT_GE(response.delay, 0.0);
    EXPECT_LE(response.delay, after.Diff(before) + kStampSlack);
    EXPECT_NEAR(response.offset, 2.5, response.delay / 2.0 + kStampSlack);
    EXPECT_LE(response.receive.Diff(response.destination), 2.5 + kStampSlack);
    EXPECT_GE(response.receive.Diff(response.destination), 2.5 - response.delay - kStampSlack);
}

TEST(SntpClientTest, DelayedReplyCountsInTheDelay)
{
    SntpTestServer server([](const Datagram& request) {
        Datagram reply = GoodReply(request, -0.25);
        std::this_thread::sleep_for(milliseconds(150));
        return std::optional<Datagram>(reply);
    });
    CSntpClient client;
    CSntpResponse response;
    ASSERT_TRUE(client.Query("127.0.0.1", response, server.Port()));
    EXPECT_GE(response.delay, 0.149);
    // The server stamped both times before sleeping: half the wait shows as
    // our clock being ahead.
    EXPECT_NEAR(response.offset, -0.25 - 0.075, 0.02);
}

TEST(SntpClientTest, SilenceTimesOutAfterTheLimit)
{
    SntpTestServer server(Silent);
    CSntpClient client;
    EXPECT_EQ(client.m_timeout, 5000u);
    client.m_timeout = 400;
    CSntpResponse response;
    const auto start = steady_clock::now();
    EXPECT_FALSE(client.Query("127.0.0.1", response, server.Port()));
    const auto waited = steady_clock::now() - start;
    EXPECT_EQ(client.m_failure, CSntpClient::Failure::kNoAnswer);
    EXPECT_GE(waited, milliseconds(400));
    EXPECT_LT(waited, milliseconds(5000));
    EXPECT_EQ(server.Requests().size(), 1u);  // no retry
}

struct AheadRow {
    const char* name;
    std::vector<SntpResponder> ahead;
};

// What a stray sender, a forger or a confused server could put in front of
// the real reply, all refused by the checks.
std::vector<SntpResponder> Refused(std::size_t count)
{
    const std::vector<SntpResponder> kinds = {
        [](const Datagram&) { return std::optional<Datagram>(Datagram(20, 0x55)); },
        [](const Datagram&) { return std::optional<Datagram>(Datagram(48, 0)); },
        [](const Datagram& r) { return Changed(r, [](Datagram& p) { p[26] ^= 0x10; }); },
        [](const Datagram& r) { return Changed(r, [](Datagram& p) { std::fill(p.begin() + 32, p.begin() + 40, 0); }); },
        [](const Datagram&) { return std::optional<Datagram>(Datagram()); },
    };
    std::vector<SntpResponder> ahead;
    for (std::size_t i = 0; i < count; ++i) {
        ahead.push_back(kinds[i % kinds.size()]);
    }
    return ahead;
}

TEST(SntpClientTest, RefusedDatagramsAheadOfTheReplyAreSkipped)
{
    const AheadRow rows[] = {
        {"one stray datagram", Refused(1)},
        {"one of each kind", Refused(5)},
        // As many as the socket's receive buffer surely holds.
        {"two hundred", Refused(200)},
    };
    SntpTestServer server([](const Datagram& r) { return GoodReply(r, 1.5); });
    for (const AheadRow& row : rows) {
        SCOPED_TRACE(row.name);
        server.SetSentAhead(row.ahead);
        CSntpClient client;
        client.m_timeout = 2000;
        CSntpResponse response;
        ASSERT_TRUE(client.Query("127.0.0.1", response, server.Port()));
        EXPECT_NEAR(response.offset, 1.5, response.delay / 2.0 + kStampSlack);
        EXPECT_GE(response.delay, 0.0);
    }
}

TEST(SntpClientTest, OnlyRefusedRepliesFailAsBadAfterTheLimit)
{
    SntpTestServer server(Silent);
    server.SetSentAhead(Refused(5));
    CSntpClient client;
    client.m_timeout = 300;
    CSntpResponse response;
    const auto start = steady_clock::now();
    EXPECT_FALSE(client.Query("127.0.0.1", response, server.Port()));
    EXPECT_EQ(client.m_failure, CSntpClient::Failure::kBadReply);
    // It waited for a good reply to follow them.
    EXPECT_GE(steady_clock::now() - start, milliseconds(300));
}

// A stray datagram that fails the checks, every half second from the
// server's own address, and no reply: the query ends at its limit, which
// no datagram starts again.
TEST(SntpClientTest, RefusedDatagramsDoNotExtendTheLimit)
{
    const int server = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(getsockname(server, reinterpret_cast<sockaddr*>(&address), &length), 0);
    std::atomic<bool> stop{false};
    std::thread strays([server, &stop] {
        std::uint8_t request[68];
        sockaddr_in client{};
        socklen_t size = sizeof client;
        if (recvfrom(server, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&client),
                     &size) < 48) {
            return;
        }
        Datagram stray(request, request + 48);
        stray[0] = 0x23;  // mode 3: not from a server
        while (!stop) {
            sendto(server, stray.data(), stray.size(), 0, reinterpret_cast<sockaddr*>(&client),
                   size);
            std::this_thread::sleep_for(milliseconds(500));
        }
    });
    CSntpClient client;
    client.m_timeout = 1500;
    CSntpResponse response;
    const auto started = steady_clock::now();
    EXPECT_FALSE(client.Query("127.0.0.1", response, ntohs(address.sin_port)));
    const auto took = steady_clock::now() - started;
    EXPECT_EQ(client.m_failure, CSntpClient::Failure::kBadReply);
    EXPECT_GE(took, milliseconds(1500));
    EXPECT_LT(took, milliseconds(1900));
    stop = true;
    strays.join();
    close(server);
}

TEST(SntpClientTest, AKissOfDeathEndsTheQueryAtOnceWithItsCode)
{
    SntpTestServer server([](const Datagram& request) {
        return Changed(request, [](Datagram& p) {
            p[0] |= 0xC0;
            p[1] = 0;
            std::copy_n("DENY", 4, p.begin() + 12);
        });
    });
    CSntpClient client;
    CSntpResponse response;
    const auto started = steady_clock::now();
    EXPECT_FALSE(client.Query("127.0.0.1", response, server.Port()));
    EXPECT_EQ(client.m_failure, CSntpClient::Failure::kKissOfDeath);
    EXPECT_EQ(response.referenceId, kKissDeny);
    EXPECT_EQ(client.m_sent, 1u);
    // Not the 5 s limit.
    EXPECT_LT(steady_clock::now() - started, milliseconds(1000));
}

// The namespace's DNS server, 127.0.0.53, is a socket that never answers.
class SilentResolver {
public:
    SilentResolver()
    {
        m_socket = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(53);
        inet_pton(AF_INET, "127.0.0.53", &address.sin_addr);
        m_bound = bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~SilentResolver() { close(m_socket); }
    bool Bound() const { return m_bound; }

private:
    int m_socket = -1;
    bool m_bound = false;
};

TEST(SntpClientTest, ANameLookupThatNeverEndsFailsAtTheLimitOrWhenAbandoned)
{
    SilentResolver resolver;
    ASSERT_TRUE(resolver.Bound());
    CSntpClient client;
    client.m_timeout = 500;
    CSntpResponse response;
    auto started = steady_clock::now();
    EXPECT_FALSE(client.Query("silent.test", response, 123));
    EXPECT_EQ(client.m_failure, CSntpClient::Failure::kNoAnswer);
    EXPECT_EQ(client.m_sent, 0u);
    EXPECT_GE(steady_clock::now() - started, milliseconds(500));
    EXPECT_LT(steady_clock::now() - started, milliseconds(1500));

    std::atomic<bool> abandon{false};
    client.m_timeout = 5000;
    client.m_abandon = &abandon;
    std::thread later([&abandon] {
        std::this_thread::sleep_for(milliseconds(200));
        abandon = true;
    });
    started = steady_clock::now();
    EXPECT_FALSE(client.Query("silent.test", response, 123));
    EXPECT_EQ(client.m_failure, CSntpClient::Failure::kAbandoned);
    EXPECT_LT(steady_clock::now() - started, milliseconds(1000));
    later.join();
}

TEST(SntpClientTest, HostForms)
{
    SntpTestServer server([](const Datagram& request) { return GoodReply(request); });
    CSntpClient client;
    CSntpResponse response;
    EXPECT_TRUE(client.Query("127.1", response, server.Port()));      // inet_addr's short form
    EXPECT_TRUE(client.Query("localhost", response, server.Port()));  // from /etc/hosts
    EXPECT_EQ(server.Requests().size(), 2u);

    EXPECT_FALSE(client.Query("no-such-host.invalid", response, server.Port()));
    EXPECT_EQ(client.m_failure, CSntpClient::Failure::kNoSuchHost);
    EXPECT_EQ(server.Requests().size(), 2u);
}

// A name's server that says DENY is not asked again, while the name's other
// address answers (later: the kiss is read first); once every address of a
// name has said so, a query sends nothing and fails as the kiss.
TEST(SntpClientTest, ADenyStopsOnlyTheAddressThatSentIt)
{
    SntpTestServer denying([](const Datagram& request) {
        return Changed(request, [](Datagram& p) {
            p[1] = 0;
            std::copy_n("DENY", 4, p.begin() + 12);
        });
    }, "::1");
    SntpTestServer answering([](const Datagram& request) {
        std::this_thread::sleep_for(milliseconds(100));
        return GoodReply(request, -2.0);
    }, "127.0.0.1", denying.Port());
    std::vector<SocketAddress> refusing;
    const auto query = [&refusing](const char* host, std::uint16_t port, CSntpResponse& response) {
        CSntpClient client;
        client.m_timeout = 1000;
        client.m_refusing = refusing;
        client.m_refusedCode = kKissDeny;
        const bool answered = client.Query(host, response, port);
        refusing = client.m_refusing;
        return std::make_tuple(answered, client.m_sent, client.m_failure);
    };
    CSntpResponse response;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(std::get<0>(query("both.test", denying.Port(), response))) << i;
        // Half the 100 ms the reply is held, on the way back.
        EXPECT_NEAR(response.offset, -1.95, 0.01);
    }
    EXPECT_EQ(denying.Requests().size(), 1u);
    EXPECT_EQ(answering.Requests().size(), 3u);

    refusing.clear();
    const auto [told, toldSent, toldWhy] = query("v6.test", denying.Port(), response);
    EXPECT_FALSE(told);
    EXPECT_EQ(toldWhy, CSntpClient::Failure::kKissOfDeath);
    const auto [answered, sent, why] = query("v6.test", denying.Port(), response);
    EXPECT_FALSE(answered);
    EXPECT_EQ(why, CSntpClient::Failure::kKissOfDeath);
    EXPECT_EQ(response.referenceId, kKissDeny);
    EXPECT_EQ(sent, 0u);
    EXPECT_EQ(denying.Requests().size(), 2u);
}

TEST(SntpClientTest, IPv6AndNamesOfBothFamilies)
{
    SntpTestServer server6([](const Datagram& request) { return GoodReply(request, 1.5); }, "::1");
    CSntpClient client;
    client.m_timeout = 1000;
    CSntpResponse response;
    ASSERT_TRUE(client.Query("::1", response, server6.Port()));
    EXPECT_NEAR(response.offset, 1.5, response.delay / 2.0 + kStampSlack);
    ASSERT_TRUE(client.Query("v6.test", response, server6.Port()));
    // A name on both families, served on IPv6 only: its IPv4 address
    // refuses, and the answer comes from the other.
    ASSERT_TRUE(client.Query("both.test", response, server6.Port()));
    EXPECT_NEAR(response.offset, 1.5, response.delay / 2.0 + kStampSlack);
    EXPECT_EQ(server6.Requests().size(), 3u);

    // Served on IPv4 only, on a port of its own: the IPv6 address refuses.
    SntpTestServer server4([](const Datagram& request) { return GoodReply(request, -2.0); });
    ASSERT_TRUE(client.Query("both.test", response, server4.Port()));
    EXPECT_NEAR(response.offset, -2.0, response.delay / 2.0 + kStampSlack);
}

// The addresses as the tip names the sources they make.
TEST(SntpClientTest, AddressesAsText)
{
    std::vector<SocketAddress> found;
    ASSERT_EQ(ResolveServer("both.test", 123, found), Lookup::kFound);
    std::vector<std::string> texts;
    for (const SocketAddress& address : found) {
        texts.push_back(AddressText(address));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"::1", "127.0.0.1"}));
    ASSERT_EQ(ResolveServer("127.1", 123, found), Lookup::kFound);
    EXPECT_EQ(AddressText(found.at(0)), "127.0.0.1");
}

TEST(SntpClientTest, BothFamiliesSilentTimeOutOnceNotTwice)
{
    SntpTestServer server6(Silent, "::1");
    SntpTestServer server4(Silent, "127.0.0.1", server6.Port());
    CSntpClient client;
    client.m_timeout = 400;
    CSntpResponse response;
    const auto start = steady_clock::now();
    EXPECT_FALSE(client.Query("both.test", response, server6.Port()));
    EXPECT_EQ(client.m_failure, CSntpClient::Failure::kNoAnswer);
    EXPECT_LT(steady_clock::now() - start, milliseconds(800));
    // Asked at once, on both.
    EXPECT_EQ(server6.Requests().size(), 1u);
    EXPECT_EQ(server4.Requests().size(), 1u);
}

TEST(SntpClientTest, ANameIsLookedUpAtEachQuery)
{
    const char* hosts = std::getenv("IN_NETNS_HOSTS");
    ASSERT_NE(hosts, nullptr) << "not run in tests/in-netns with --host";
    SntpTestServer server([](const Datagram& request) { return GoodReply(request); });
    CSntpClient client;
    client.m_timeout = 20000;
    CSntpResponse response;
    // 127.0.0.2: no server, whose refusal ends the wait long before the limit.
    const auto started = steady_clock::now();
    EXPECT_FALSE(client.Query("moved.test", response, server.Port()));
    EXPECT_LT(steady_clock::now() - started, milliseconds(10000));
    EXPECT_EQ(client.m_failure, CSntpClient::Failure::kNoAnswer);
    // The server's address now: the same client follows it.
    std::ofstream(hosts, std::ios::trunc) << "127.0.0.1 localhost\n127.0.0.1 moved.test\n";
    EXPECT_TRUE(client.Query("moved.test", response, server.Port()));
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(SntpClientTest, NoPortListening)
{
    // The port of a server that has gone: the ICMP refusal reaches the
    // connected socket as an error of the receive.
    std::uint16_t port = 0;
    {
        SntpTestServer gone(nullptr);
        port = gone.Port();
    }
    CSntpClient client;
    client.m_timeout = 20000;
    CSntpResponse response;
    // The refusal ends the wait, long before the limit.
    const auto started = steady_clock::now();
    EXPECT_FALSE(client.Query("127.0.0.1", response, port));
    EXPECT_LT(steady_clock::now() - started, milliseconds(10000));
    EXPECT_EQ(client.m_failure, CSntpClient::Failure::kNoAnswer);
}

TEST(SntpClientTest, NoDescriptorLeftOpenOnAnyPath)
{
    std::atomic<int> round{0};
    SntpTestServer server([&round](const Datagram& request) -> std::optional<Datagram> {
        switch (round % 3) {
        case 0:
            return GoodReply(request);
        case 1:
            return Changed(request, [](Datagram& p) { p[1] = 0; });
        default:
            return std::nullopt;
        }
    });
    const int before = OpenDescriptorCount();
    int succeeded = 0;
    for (round = 0; round < 1000; ++round) {
        CSntpClient client;
        // A refused reply leaves the query waiting out its limit: kept short.
        client.m_timeout = round % 3 == 0 ? 1000 : round % 3 == 1 ? 10 : 1;
        CSntpResponse response;
        succeeded += client.Query("127.0.0.1", response, server.Port()) ? 1 : 0;
    }
    CSntpClient client;
    CSntpResponse response;
    EXPECT_FALSE(client.Query("no-such-host.invalid", response, 123));
    EXPECT_EQ(succeeded, 334);
    // A lookup of an earlier test left to finish alone may close its socket
    // meanwhile; a leak would leave hundreds open.
    EXPECT_LE(OpenDescriptorCount(), before);
}

}  // namespace

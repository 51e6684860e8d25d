// NTS against a real server: chronyd serving NTS with a certificate made
// by openssl at test time, its time taken from a second chronyd 0.5 s
// ahead of the system's, and a relay of the test's own on 127.0.0.2, the
// NTP server the key exchange names, that passes, drops, forges, replays
// or answers the requests itself. Inside a network namespace whose hosts
// file holds nts.test and alias.test, both 127.0.0.1.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>

#include "clock/sync/NtsOffsetSource.h"
#include "tests/support/ChronyProcess.h"
#include "tests/support/TemporaryFolder.h"
#include "time/SntpClient.h"
#include "time/SntpPacket.h"

namespace {

constexpr double kServerAhead = 0.5;
constexpr std::uint32_t kQueryLimit = 2000;

bool Run(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// A self-signed certificate for the names, its key beside it.
bool MakeCertificate(const std::string& folder, const std::string& name, const std::string& names)
{
    return Run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
               " -keyout " + folder + "/" + name + "-key.pem -out " + folder + "/" + name
               + ".pem -subj /CN=nts.test -addext subjectAltName=" + names);
}

sockaddr_in Loopback(const char* address, std::uint16_t port)
{
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_port = htons(port);
    inet_pton(AF_INET, address, &socketAddress.sin_addr);
    return socketAddress;
}

// 127.0.0.2:port to 127.0.0.1:port and back, each reply as the mode says.
class Relay {
public:
    enum class Mode { kPass, kDrop, kFlip, kReplay, kPlain, kCut, kLonger, kForgedNak };

    explicit Relay(std::uint16_t port) : m_port(port)
    {
        m_outside = socket(AF_INET, SOCK_DGRAM, 0);
        m_inside = socket(AF_INET, SOCK_DGRAM, 0);
        const sockaddr_in here = Loopback("127.0.0.2", port);
        const sockaddr_in server = Loopback("127.0.0.1", port);
        m_bound = bind(m_outside, reinterpret_cast<const sockaddr*>(&here), sizeof here) == 0
            && connect(m_inside, reinterpret_cast<const sockaddr*>(&server), sizeof server) == 0;
        m_thread = std::thread([this] { Serve(); });
    }
    ~Relay()
    {
        m_stop = true;
        m_thread.join();
        close(m_outside);
        close(m_inside);
    }
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

    bool Bound() const { return m_bound; }
    void SetMode(Mode mode) { m_mode = mode; }
    // The cookie placeholders of the last request relayed.
    std::size_t LastPlaceholders() const { return m_placeholders; }

private:
    static std::size_t Placeholders(const std::uint8_t* request, std::size_t length)
    {
        std::size_t count = 0;
        for (std::size_t at = 48; at + 4 <= length;) {
            const unsigned type = unsigned{request[at]} << 8 | request[at + 1];
            const std::size_t size = std::size_t{request[at + 2]} << 8 | request[at + 3];
            count += type == 0x0304 ? 1 : 0;
            if (size < 4) {
                break;
            }
            at += size;
        }
        return count;
    }

    void Serve()
    {
        std::array<std::uint8_t, 4096> request{};
        std::array<std::uint8_t, 4096> reply{};
        std::array<std::uint8_t, 4096> previous{};
        ssize_t previousLength = 0;
        while (!m_stop) {
            pollfd watched{m_outside, POLLIN, 0};
            if (poll(&watched, 1, 50) != 1) {
                continue;
            }
            sockaddr_in client{};
            socklen_t clientLength = sizeof client;
            const ssize_t asked = recvfrom(m_outside, request.data(), request.size(), 0,
                                           reinterpret_cast<sockaddr*>(&client), &clientLength);
            const Mode mode = m_mode;
            if (asked < 48) {
                continue;
            }
            m_placeholders = Placeholders(request.data(), static_cast<std::size_t>(asked));
            if (mode == Mode::kDrop) {
                continue;
            }
            const auto answer = [&](const std::uint8_t* bytes, std::size_t length) {
                sendto(m_outside, bytes, length, 0, reinterpret_cast<sockaddr*>(&client),
                       clientLength);
            };
            if (mode == Mode::kPlain) {
                // A server of plain SNTP: the header alone, echoing the stamp.
                std::array<std::uint8_t, 48> plain{};
                plain[0] = 0x24;  // version 4, server
                plain[1] = 2;
                const auto stamp = BuildSntpRequest(CNtpTime::Now());
                std::copy(request.begin() + 40, request.begin() + 48, plain.begin() + 24);
                std::copy(stamp.begin() + 40, stamp.end(), plain.begin() + 32);
                std::copy(stamp.begin() + 40, stamp.end(), plain.begin() + 40);
                answer(plain.data(), plain.size());
                continue;
            }
            if (mode == Mode::kForgedNak) {
                // What anyone who sees the request can send: a kiss NTSN
                // echoing its stamp and its unique identifier, unsealed.
                std::array<std::uint8_t, 48 + 36> nak{};
                nak[0] = 0xE4;  // unsynchronised, version 4, server
                for (int shift = 24, at = 12; shift >= 0; shift -= 8, ++at) {
                    nak[static_cast<std::size_t>(at)] =
                        static_cast<std::uint8_t>(kNtsNakCode >> shift);
                }
                std::copy(request.begin() + 40, request.begin() + 48, nak.begin() + 24);
                std::copy(request.begin() + 48, request.begin() + 48 + 36, nak.begin() + 48);
                answer(nak.data(), nak.size());
                continue;
            }
            send(m_inside, request.data(), static_cast<std::size_t>(asked), 0);
            pollfd inside{m_inside, POLLIN, 0};
            if (poll(&inside, 1, 1000) != 1) {
                continue;
            }
            const ssize_t got = recv(m_inside, reply.data(), reply.size(), 0);
            if (got <= 0) {
                continue;
            }
            if (mode == Mode::kReplay && previousLength > 0) {
                answer(previous.data(), static_cast<std::size_t>(previousLength));
            } else {
                std::array<std::uint8_t, 4096> sent = reply;
                std::size_t length = static_cast<std::size_t>(got);
                if (mode == Mode::kFlip) {
                    sent[44] ^= 0x01;  // a bit of the transmit stamp
                } else if (mode == Mode::kCut) {
                    length -= 16;
                } else if (mode == Mode::kLonger) {
                    length += 16;  // zeros after the authenticator
                }
                answer(sent.data(), length);
            }
            previous = reply;
            previousLength = got;
        }
    }

    const std::uint16_t m_port;
    int m_outside = -1;
    int m_inside = -1;
    bool m_bound = false;
    std::atomic<Mode> m_mode{Mode::kPass};
    std::atomic<std::size_t> m_placeholders{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The NTS server, its upstream, and the relay; certificates in the folder.
class NtsWorld {
public:
    NtsWorld()
        : m_upstreamPort(FreeUdpPort()),
          m_ntpPort(FreeUdpPort()),
          m_kePort(FreeUdpPort()),
          m_certificates(MakeCertificate(m_folder.Path(), "server", "DNS:nts.test,IP:127.0.0.1")
                         && MakeCertificate(m_folder.Path(), "other", "DNS:nts.test")),
          m_upstream(m_folder.Path(), "upstream",
                     "port " + std::to_string(m_upstreamPort)
                         + "\nlocal stratum 8\nallow 127.0.0.1\nbindaddress 127.0.0.1\n"),
          m_relay(m_ntpPort)
    {
        StartServer("keys-1");
    }

    // The server afresh, with new keys when dump names another folder; its
    // time from upstreamPort (the local chronyd's unless given).
    void StartServer(const std::string& dump, std::optional<std::uint16_t> upstreamPort = {})
    {
        m_server.reset();
        const std::string folder = m_folder.Path();
        m_server = std::make_unique<ChronyProcess>(
            folder, "nts-server",
            "server 127.0.0.1 port " + std::to_string(upstreamPort.value_or(m_upstreamPort))
                + " iburst minpoll -4 maxpoll -4 offset " + std::to_string(kServerAhead)
                + "\nport " + std::to_string(m_ntpPort) + "\nbindaddress 127.0.0.1\n"
                + "allow 127.0.0.0/8\nntsport " + std::to_string(m_kePort)
                + "\nntsserverkey " + folder + "/server-key.pem\nntsservercert " + folder
                + "/server.pem\nntsprocesses 0\nntsntpserver 127.0.0.2\nntsdumpdir " + folder
                + "/" + dump + "\n");
        Run("mkdir -p " + folder + "/" + dump);
    }

    // Whether the server serves its upstream's time, plainly asked.
    bool Synchronised() const
    {
        CSntpClient client;
        client.m_timeout = 200;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            CSntpResponse response;
            if (client.Query("127.0.0.1", response, m_ntpPort)
                && std::fabs(response.offset - kServerAhead) < 0.01) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    bool Ready() const { return m_certificates && m_relay.Bound() && Synchronised(); }
    std::string Trusted() const { return m_folder.Path("server.pem"); }
    std::string Untrusted() const { return m_folder.Path("other.pem"); }
    std::uint16_t KeyExchangePort() const { return m_kePort; }
    std::uint16_t NtpPort() const { return m_ntpPort; }
    const std::string& Folder() const { return m_folder.Path(); }
    Relay& Relayed() { return m_relay; }

private:
    TemporaryFolder m_folder{"nts"};
    // Its key exchange's TCP port: free as a UDP port too, which is enough
    // on a namespace's loopback where nothing else listens.
    std::uint16_t m_upstreamPort, m_ntpPort, m_kePort;
    bool m_certificates;
    ChronyProcess m_upstream;
    std::unique_ptr<ChronyProcess> m_server;
    Relay m_relay;
};

Measurement MeasureOnce(NtsOffsetSource& source)
{
    const std::atomic<bool> abandon{false};
    return source.Measure(abandon);
}

// chronyd -Q: what chronyd's own NTS client measures against the server.
bool ChronydOffset(const NtsWorld& world, double& offset)
{
    const std::string config = world.Folder() + "/client.conf";
    std::FILE* out = std::fopen(config.c_str(), "w");
    if (out == nullptr) {
        return false;
    }
    std::fprintf(out, "server nts.test iburst nts ntsport %u\nntstrustedcerts %s\n"
                      "ntsdumpdir %s\ncmdport 0\nbindcmdaddress /\npidfile %s/client.pid\n",
                 world.KeyExchangePort(), world.Trusted().c_str(), world.Folder().c_str(),
                 world.Folder().c_str());
    std::fclose(out);
    const char* chronyd = std::getenv("CLOCK_CHRONYD");
    const std::string command = std::string(chronyd != nullptr ? chronyd : "chronyd")
        + " -Q -u root -t 20 -f " + config + " 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return false;
    }
    std::string output;
    std::array<char, 512> chunk{};
    while (std::fgets(chunk.data(), chunk.size(), pipe) != nullptr) {
        output += chunk.data();
    }
    pclose(pipe);
    // "System clock wrong by 0.500012 seconds": what the system's clock
    // lacks of the server's, the offset.
    std::smatch found;
    if (!std::regex_search(output, found, std::regex("wrong by (-?[0-9.]+) seconds"))) {
        std::fprintf(stderr, "chronyd -Q: %s\n", output.c_str());
        return false;
    }
    offset = std::stod(found[1]);
    return true;
}

class NtsPeerTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_world.Ready()) << "the NTS server did not come up"; }

    NtsOffsetSource Source(const std::string& host, const std::string& trust,
                           std::uint32_t limit = kQueryLimit,
                           SteadyReadings (*steadyNow)() = &ReadSteadyClocks)
    {
        return NtsOffsetSource(host, m_world.KeyExchangePort(), trust, limit, &CNtpTime::Now,
                               steadyNow);
    }

    NtsWorld m_world;
};

TEST_F(NtsPeerTest, TheAuthenticatedOffsetIsChronydsOwn)
{
    NtsOffsetSource source = Source("nts.test", m_world.Trusted());
    // The answer of the least delay of a dozen, as chronyd takes its best
    // samples: a busy machine delays some replies more than their requests.
    // The jar refills from each reply: one key exchange for them all.
    Measurement best;
    best.delay = 1e9;
    for (int i = 0; i < 12; ++i) {
        const Measurement measured = MeasureOnce(source);
        ASSERT_EQ(measured.result, Measurement::Result::kAnswered) << i;
        EXPECT_TRUE(measured.authenticated);
        EXPECT_NEAR(measured.offset, kServerAhead, measured.delay / 2.0 + 0.002) << i;
        if (measured.delay < best.delay) {
            best = measured;
        }
    }
    EXPECT_EQ(source.KeyExchanges(), 1u);
    double chronyd = 0.0;
    ASSERT_TRUE(ChronydOffset(m_world, chronyd));
    EXPECT_NEAR(best.offset, chronyd, best.delay / 2.0 + 0.002);
    std::printf("NTS offset %.6f s (delay %.6f s), chronyd -Q %.6f s\n", best.offset,
                best.delay, chronyd);
}

TEST_F(NtsPeerTest, ACertificateNotTrustedOrNotNamingTheHostGivesNoTime)
{
    const struct {
        const char* host;
        bool trusted;
        Measurement::Result problem;
    } rows[] = {
        {"nts.test", false, Measurement::Result::kNtsUntrusted},
        {"alias.test", true, Measurement::Result::kNtsNameMismatch},
        {"127.0.0.2", true, Measurement::Result::kNtsKeyExchange},  // nothing listens there
    };
    // A name that does not resolve is told as for plain SNTP.
    NtsOffsetSource nowhere = Source("nosuch.test", m_world.Trusted());
    const Measurement unresolved = MeasureOnce(nowhere);
    EXPECT_EQ(unresolved.result, Measurement::Result::kNoSuchHost);
    EXPECT_EQ(unresolved.packets, 0u);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.host);
        NtsOffsetSource source =
            Source(row.host, row.trusted ? m_world.Trusted() : m_world.Untrusted());
        const Measurement measured = MeasureOnce(source);
        EXPECT_EQ(measured.result, row.problem);
        EXPECT_EQ(measured.packets, 0u);  // no plain SNTP in its place
        EXPECT_FALSE(measured.authenticated);
    }
}

TEST_F(NtsPeerTest, ANakOrAnEmptyJarBringsANewKeyExchange)
{
    NtsOffsetSource source = Source("nts.test", m_world.Trusted(), 400);
    ASSERT_EQ(MeasureOnce(source).result, Measurement::Result::kAnswered);
    // New keys: the cookies of the first exchange are refused (NTSN).
    m_world.StartServer("keys-2");
    ASSERT_TRUE(m_world.Synchronised());
    const Measurement afterNak = MeasureOnce(source);
    EXPECT_EQ(afterNak.result, Measurement::Result::kAnswered);
    EXPECT_TRUE(afterNak.authenticated);
    EXPECT_EQ(source.KeyExchanges(), 2u);
    // Replies lost: each query spends a cookie and gets none back.
    m_world.Relayed().SetMode(Relay::Mode::kDrop);
    for (std::size_t i = 0; i < kNtsCookieJarSize; ++i) {
        EXPECT_EQ(MeasureOnce(source).result, Measurement::Result::kNoAnswer) << i;
    }
    EXPECT_EQ(source.KeyExchanges(), 2u);
    m_world.Relayed().SetMode(Relay::Mode::kPass);
    EXPECT_EQ(MeasureOnce(source).result, Measurement::Result::kAnswered);
    EXPECT_EQ(source.KeyExchanges(), 3u);
}

// The steady clocks, as far ahead as a test has moved them.
std::atomic<std::int64_t> g_steadyAheadSeconds{0};
SteadyReadings SteadyAhead()
{
    SteadyReadings now = ReadSteadyClocks();
    const std::chrono::seconds ahead(g_steadyAheadSeconds.load());
    now.sinceBoot += ahead;
    now.awake += ahead;
    return now;
}

// Each request asks, in placeholders, for as many cookies as the jar lacks
// once its own is spent: none after a key exchange of 8, one more for each
// reply lost before it. The keys are exchanged again after 12 hours.
TEST_F(NtsPeerTest, EachRequestAsksForTheCookiesTheJarLacksAndKeysLastTwelveHours)
{
    g_steadyAheadSeconds = 0;
    NtsOffsetSource source = Source("nts.test", m_world.Trusted(), 400, &SteadyAhead);
    ASSERT_EQ(MeasureOnce(source).result, Measurement::Result::kAnswered);
    EXPECT_EQ(m_world.Relayed().LastPlaceholders(), 0u);
    m_world.Relayed().SetMode(Relay::Mode::kDrop);
    EXPECT_EQ(MeasureOnce(source).result, Measurement::Result::kNoAnswer);
    EXPECT_EQ(m_world.Relayed().LastPlaceholders(), 0u);
    EXPECT_EQ(MeasureOnce(source).result, Measurement::Result::kNoAnswer);
    EXPECT_EQ(m_world.Relayed().LastPlaceholders(), 1u);
    m_world.Relayed().SetMode(Relay::Mode::kPass);
    EXPECT_EQ(MeasureOnce(source).result, Measurement::Result::kAnswered);
    EXPECT_EQ(m_world.Relayed().LastPlaceholders(), 2u);
    EXPECT_EQ(MeasureOnce(source).result, Measurement::Result::kAnswered);
    EXPECT_EQ(m_world.Relayed().LastPlaceholders(), 0u);
    EXPECT_EQ(source.KeyExchanges(), 1u);

    g_steadyAheadSeconds = 12 * 3600 - 60;
    EXPECT_EQ(MeasureOnce(source).result, Measurement::Result::kAnswered);
    EXPECT_EQ(source.KeyExchanges(), 1u);
    g_steadyAheadSeconds = 12 * 3600;
    EXPECT_EQ(MeasureOnce(source).result, Measurement::Result::kAnswered);
    EXPECT_EQ(source.KeyExchanges(), 2u);
}

// A NAK is not sealed: one that echoes the request's identifier may be a
// forger's. The first brings one new key exchange; the rest, until an
// authentic reply, are refusals, told as such, not as a failed exchange.
TEST_F(NtsPeerTest, AForgedNakBringsOneKeyExchangeAndNoMore)
{
    NtsOffsetSource source = Source("nts.test", m_world.Trusted(), 400);
    ASSERT_EQ(MeasureOnce(source).result, Measurement::Result::kAnswered);
    ASSERT_EQ(source.KeyExchanges(), 1u);
    m_world.Relayed().SetMode(Relay::Mode::kForgedNak);
    for (int query = 0; query < 6; ++query) {
        SCOPED_TRACE(query);
        const Measurement measured = MeasureOnce(source);
        EXPECT_EQ(measured.result, Measurement::Result::kRefused);
        EXPECT_FALSE(measured.authenticated);
    }
    EXPECT_EQ(source.KeyExchanges(), 2u);
    m_world.Relayed().SetMode(Relay::Mode::kPass);
    EXPECT_EQ(MeasureOnce(source).result, Measurement::Result::kAnswered);
    EXPECT_EQ(source.KeyExchanges(), 2u);
}

// A server that is not synchronised still seals its replies, and each
// carries a fresh cookie: kept, so that the jar never runs dry and no new
// key exchange is needed.
TEST_F(NtsPeerTest, AnUnsynchronisedReplysCookiesAreKept)
{
    m_world.StartServer("keys-unsynchronised", FreeUdpPort());  // nothing there
    NtsOffsetSource source = Source("nts.test", m_world.Trusted(), 400);
    // The server restarted takes a moment to take key exchanges again.
    Measurement first = MeasureOnce(source);
    for (int tries = 0; tries < 40 && first.result == Measurement::Result::kNtsKeyExchange;
         ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        first = MeasureOnce(source);
    }
    ASSERT_EQ(first.result, Measurement::Result::kUnsynchronized);
    const unsigned exchanges = source.KeyExchanges();
    for (std::size_t query = 0; query < kNtsCookieJarSize + 4; ++query) {
        SCOPED_TRACE(query);
        EXPECT_EQ(MeasureOnce(source).result, Measurement::Result::kUnsynchronized);
    }
    EXPECT_EQ(source.KeyExchanges(), exchanges);
}

TEST_F(NtsPeerTest, AForgedReplayedOrPlainReplyIsRefused)
{
    NtsOffsetSource source = Source("nts.test", m_world.Trusted(), 400);
    ASSERT_EQ(MeasureOnce(source).result, Measurement::Result::kAnswered);
    const struct {
        Relay::Mode mode;
        Measurement::Result result;
    } rows[] = {
        // Ours by its identifier, but altered, cut short or lengthened; the
        // last reply again; a plain SNTP one: replies came, none authentic,
        // and the tip says so rather than that none came.
        {Relay::Mode::kFlip, Measurement::Result::kNtsNotAuthentic},
        {Relay::Mode::kCut, Measurement::Result::kNtsNotAuthentic},
        {Relay::Mode::kLonger, Measurement::Result::kNtsNotAuthentic},
        {Relay::Mode::kReplay, Measurement::Result::kNtsNotAuthentic},
        {Relay::Mode::kPlain, Measurement::Result::kNtsNotAuthentic},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.mode));
        m_world.Relayed().SetMode(row.mode);
        const Measurement measured = MeasureOnce(source);
        EXPECT_EQ(measured.result, row.result);
        EXPECT_FALSE(measured.authenticated);
        m_world.Relayed().SetMode(Relay::Mode::kPass);
        EXPECT_EQ(MeasureOnce(source).result, Measurement::Result::kAnswered);
    }
}

}  // namespace

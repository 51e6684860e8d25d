// The SNTP datagrams as bytes: the request, the reply checks and the
// arithmetic of delay and offset.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/support/SntpReplyBuilder.h"
#include "time/SntpPacket.h"

namespace {

using Packet = std::vector<std::uint8_t>;

CNtpTime At(double secondsSince1900)
{
    return CNtpTime().Plus(secondsSince1900);
}

// Overwrites a timestamp in place, in network byte order. There is no bounds check, so the packet
// must already reach past the field. The rows below use it at 32 for the receive time and at 40
// for the transmit time.
void Put(Packet& packet, std::size_t at, const CNtpTime& time)
{
    const auto bytes = time.ToNetwork();
    std::copy(bytes.begin(), bytes.end(), packet.begin() + static_cast<std::ptrdiff_t>(at));
}

TEST(SntpPacketTest, RequestIsVersion3ClientWithOurTransmitTime)
{
    // The whole part is 0xCABC3BC4. The quarter second is expected as 0x3FFFFFFF, one unit short
    // of 0x40000000; 0.25 times 2^32 - 1, cut to an integer, gives just that.
    const CNtpTime sent = At(3401333700.25);
    const auto request = BuildSntpRequest(sent);
    // Starting from zeros makes the comparison cover the fields we leave unset too: a stray
    // non-zero byte anywhere in the request fails it.
    Packet expected(48, 0);
    // 0x1B is 00 011 011 in bits: leap 0, version 3, mode 3 (client).
    expected[0] = 0x1B;
    const std::uint8_t stamp[8] = {0xCA, 0xBC, 0x3B, 0xC4, 0x3F, 0xFF, 0xFF, 0xFF};
    std::copy(std::begin(stamp), std::end(stamp), expected.begin() + 40);
    EXPECT_EQ(Packet(request.begin(), request.end()), expected);
}

// A row damages a good reply in one way and names the verdict it must bring. The change may also
// resize the packet.
struct CheckRow {
    const char* name;
    std::function<void(Packet&)> change;
    SntpReplyVerdict verdict;
};

// Some rows break several rules at once and so fix the order of the checks. All zeros has a bad
// mode, version and stratum, yet the mode is reported. A kiss for another request is a wrong
// originate, so the originate is compared before the kiss; a kiss with leap 3 is still a kiss, so
// that comes before the leap.
TEST(SntpPacketTest, ReplyChecks)
{
    const CNtpTime sent = At(3401333700.0);
    // Byte 0 packs leap, version and mode in 2, 3 and 3 bits: 0x2C is 00 101 100, version 5 in
    // server mode. Byte 1 is the stratum; originate, receive and transmit start at 24, 32 and 40.
    // The resolution rows bracket the tolerance: for an exchange of 0.3 s a hold of 0.315 s passes
    // and 0.317 s does not, so the limit lies between 15 and 17 ms.
    const CheckRow rows[] = {
        {"good", [](Packet&) {}, SntpReplyVerdict::kAccepted},
        {"68 bytes with authenticator", [](Packet& p) { p.resize(68, 0xEE); }, SntpReplyVerdict::kAccepted},
        {"47 bytes", [](Packet& p) { p.resize(47); }, SntpReplyVerdict::kTooShort},
        {"20 bytes", [](Packet& p) { p.resize(20); }, SntpReplyVerdict::kTooShort},
        {"0 bytes", [](Packet& p) { p.clear(); }, SntpReplyVerdict::kTooShort},
        {"mode 3, a client", [](Packet& p) { p[0] = 0x23; }, SntpReplyVerdict::kNotServerMode},
        {"mode 5, broadcast", [](Packet& p) { p[0] = 0x25; }, SntpReplyVerdict::kNotServerMode},
        {"all zeros", [](Packet& p) { std::fill(p.begin(), p.end(), 0); }, SntpReplyVerdict::kNotServerMode},
        {"version 0", [](Packet& p) { p[0] = 0x04; }, SntpReplyVerdict::kBadVersion},
        {"version 5", [](Packet& p) { p[0] = 0x2C; }, SntpReplyVerdict::kBadVersion},
        {"version 1", [](Packet& p) { p[0] = 0x0C; }, SntpReplyVerdict::kAccepted},
        {"version 3", [](Packet& p) { p[0] = 0x1C; }, SntpReplyVerdict::kAccepted},
        {"leap 3, unsynchronised", [](Packet& p) { p[0] |= 0xC0; }, SntpReplyVerdict::kUnsynchronized},
        {"leap 1, second to insert", [](Packet& p) { p[0] |= 0x40; }, SntpReplyVerdict::kAccepted},
        {"leap 2, second to delete", [](Packet& p) { p[0] |= 0x80; }, SntpReplyVerdict::kAccepted},
        {"stratum 0, kiss-o'-death", [](Packet& p) { p[1] = 0; }, SntpReplyVerdict::kKissOfDeath},
        {"kiss-o'-death with leap 3", [](Packet& p) { p[1] = 0; p[0] |= 0xC0; }, SntpReplyVerdict::kKissOfDeath},
        // Anyone could send it: only one that answers our request is heeded.
        {"kiss-o'-death for another request", [](Packet& p) { p[1] = 0; p[31] ^= 1; }, SntpReplyVerdict::kWrongOriginate},
        {"stratum 16", [](Packet& p) { p[1] = 16; }, SntpReplyVerdict::kBadStratum},
        {"stratum 255", [](Packet& p) { p[1] = 255; }, SntpReplyVerdict::kBadStratum},
        {"stratum 15", [](Packet& p) { p[1] = 15; }, SntpReplyVerdict::kAccepted},
        {"zero transmit", [](Packet& p) { std::fill(p.begin() + 40, p.begin() + 48, 0); }, SntpReplyVerdict::kZeroTransmit},
        // Not zero, so past that check, but a century before its receive time.
        {"transmit fraction only", [](Packet& p) { std::fill(p.begin() + 40, p.begin() + 47, 0); p[47] = 1; }, SntpReplyVerdict::kInconsistentStamps},
        {"originate one unit off", [](Packet& p) { p[31] ^= 1; }, SntpReplyVerdict::kWrongOriginate},
        {"originate in the seconds", [](Packet& p) { p[24] ^= 0x80; }, SntpReplyVerdict::kWrongOriginate},
        {"zero originate", [](Packet& p) { std::fill(p.begin() + 24, p.begin() + 32, 0); }, SntpReplyVerdict::kWrongOriginate},
        {"zero receive", [](Packet& p) { std::fill(p.begin() + 32, p.begin() + 40, 0); }, SntpReplyVerdict::kZeroReceive},
        // The reply arrives 0.3 s after the request left; the server, by
        // default, held it from 0.1 s to 0.2 s.
        {"receive a century early", [](Packet& p) { std::fill(p.begin() + 32, p.begin() + 39, 0); p[39] = 1; }, SntpReplyVerdict::kInconsistentStamps},
        {"transmit before receive", [sent](Packet& p) { Put(p, 32, sent.Plus(0.2)); Put(p, 40, sent.Plus(0.1)); }, SntpReplyVerdict::kInconsistentStamps},
        {"held longer than the exchange", [sent](Packet& p) { Put(p, 40, sent.Plus(0.5)); }, SntpReplyVerdict::kInconsistentStamps},
        {"held the whole exchange", [sent](Packet& p) { Put(p, 32, sent); Put(p, 40, sent.Plus(0.3)); }, SntpReplyVerdict::kAccepted},
        {"transmit 10 ms before receive, within the resolution", [sent](Packet& p) { Put(p, 32, sent.Plus(0.11)); Put(p, 40, sent.Plus(0.10)); }, SntpReplyVerdict::kAccepted},
        {"held longer within the resolution", [sent](Packet& p) { Put(p, 32, sent); Put(p, 40, sent.Plus(0.315)); }, SntpReplyVerdict::kAccepted},
        {"held longer beyond the resolution", [sent](Packet& p) { Put(p, 32, sent); Put(p, 40, sent.Plus(0.317)); }, SntpReplyVerdict::kInconsistentStamps},
        {"a server years ahead, consistent", [sent](Packet& p) { Put(p, 32, sent.Plus(1e8)); Put(p, 40, sent.Plus(1e8 + 0.1)); }, SntpReplyVerdict::kAccepted},
    };
    for (const CheckRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Built anew for every row, so that one row's damage cannot leak into the next.
        Packet reply = SntpReply(sent, sent.Plus(0.1), sent.Plus(0.2));
        row.change(reply);
        // The size goes in as changed. The check must look at it before it reads a field, since
        // the short rows end before the transmit time and one has no bytes at all.
        EXPECT_EQ(CheckSntpReply(reply.data(), reply.size(), sent, sent.Plus(0.3)), row.verdict);
    }
}

// Delay is (T4 - T1) - (T3 - T2) = 0.5 - 0.1 = 0.4. Offset is ((T2 - T1) + (T3 - T4)) / 2 = (0.6 +
// 0.2) / 2 = 0.4.
TEST(SntpPacketTest, DelayAndOffsetOfTheFourTimestamps)
{
    // T1 1000, T2 1000.6, T3 1000.7, T4 1000.5: the server is 0.4 s ahead.
    const Packet reply = SntpReply(At(1000.0), At(1000.6), At(1000.7));
    CSntpResponse response;
    // The arrival time is passed in because the datagram does not carry it. No length is passed,
    // so the caller must know beforehand that the reply has its 48 bytes.
    ReadSntpReply(reply.data(), At(1000.5), response);
    // A timestamp's fraction counts in units of 2^-32 s, about 0.23 ns, so the tolerance leaves
    // room for a few units of rounding.
    EXPECT_NEAR(response.delay, 0.4, 1e-9);
    EXPECT_NEAR(response.offset, 0.4, 1e-9);
    EXPECT_EQ(response.originate, At(1000.0));
    EXPECT_EQ(response.receive, At(1000.6));
    EXPECT_EQ(response.transmit, At(1000.7));
    EXPECT_EQ(response.destination, At(1000.5));
    EXPECT_EQ(response.stratum, 1);
    EXPECT_EQ(response.leap, 0);
}

// From the wrap, T1 is -0.1 s, T2 0.95, T3 1.0 and T4 0.1. Delay is 0.2 - 0.05 = 0.15 and offset
// (1.05 + 0.9) / 2 = 0.975. Differences must be taken across the wrap: plain subtraction would put
// T2 some 4294967295 s before T1.
TEST(SntpPacketTest, ExchangeAcrossTheRollover)
{
    // We send 0.1 s before the seconds word wraps; the server, 1.05 s ahead,
    // stamps its times in the next era.
    const CNtpTime t1 = At(4294967295.9);
    const Packet reply = SntpReply(t1, t1.Plus(1.05), t1.Plus(1.10));
    CSntpResponse response;
    ReadSntpReply(reply.data(), t1.Plus(0.2), response);
    // Shows that the receive time really did wrap; otherwise the two results below would prove
    // nothing about the rollover.
    EXPECT_LT(response.receive.Seconds(), 2u);
    EXPECT_NEAR(response.delay, 0.15, 1e-6);
    EXPECT_NEAR(response.offset, 0.975, 1e-6);
}

TEST(SntpPacketTest, TheKissCodeIsTheReferenceIdentifier)
{
    Packet reply = SntpReply(At(1.0), At(1.0), At(1.0));
    reply[1] = 0;
    // The identifier is bytes 12 to 15, with the first letter in the highest byte: D, E, N, Y make
    // 0x44454E59. Codes can then be compared as plain integers.
    std::copy_n("RATE", 4, reply.begin() + 12);
    EXPECT_EQ(ReadReferenceId(reply.data()), kKissRate);
    EXPECT_EQ(kKissDeny, 0x44454E59u);
    EXPECT_EQ(KissCode("RSTR"), kKissRestricted);
}

TEST(SntpPacketTest, LeapStratumAndTheRootFieldsAreRead)
{
    Packet reply = SntpReply(At(1.0), At(1.0), At(1.0));
    reply[0] = 0x64;  // LI 1, VN 4, mode 4
    reply[1] = 15;
    // Root delay and root dispersion are 16.16 fixed point: 0x00018000 / 65536 = 1.5. The second
    // value has its top bit set, so reading it as signed would give a negative number instead of
    // 32768.
    const std::uint8_t rootFields[8] = {0x00, 0x01, 0x80, 0x00,   // 1.5 s
                                        0x80, 0x00, 0x00, 0x01};  // 32768 s and 2^-16
    std::copy_n(rootFields, 8, reply.begin() + 4);
    CSntpResponse response;
    ReadSntpReply(reply.data(), At(1.0), response);
    EXPECT_EQ(response.leap, 1);
    EXPECT_EQ(response.stratum, 15);
    EXPECT_EQ(response.rootDelay, 1.5);
    // Exact equality is fair here, because a double holds all 32 bits of the field without
    // rounding.
    EXPECT_EQ(response.rootDispersion, 32768.0 + 1.0 / 65536.0);
    // Four equal timestamps must cancel to exactly zero.
    EXPECT_EQ(response.delay, 0.0);
    EXPECT_EQ(response.offset, 0.0);
}

}  // namespace

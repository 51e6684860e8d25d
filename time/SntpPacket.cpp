#include "time/SntpPacket.h"

namespace {

constexpr std::size_t kHeaderSize = 48;
constexpr std::size_t kRootDelayAt = 4;
constexpr std::size_t kRootDispersionAt = 8;
constexpr std::size_t kReferenceIdAt = 12;
constexpr std::size_t kOriginateAt = 24;
constexpr std::size_t kReceiveAt = 32;
constexpr std::size_t kTransmitAt = 40;

constexpr std::uint8_t kClientRequestByte0 = 0x1B;  // LI 0, VN 3, mode 3
constexpr int kModeServer = 4;
constexpr int kLeapAlarm = 3;

int LeapIndicator(std::uint8_t byte0) { return (byte0 & 0xC0) >> 6; }
int Version(std::uint8_t byte0) { return (byte0 >> 3) & 0x07; }
int Mode(std::uint8_t byte0) { return byte0 & 0x07; }

bool IsZero(const std::uint8_t* bytes)
{
    for (std::size_t i = 0; i < 8; ++i) {
        if (bytes[i] != 0) {
            return false;
        }
    }
    return true;
}

// An unsigned 16.16 fixed-point field, in seconds.
double ReadShortFormat(const std::uint8_t* field)
{
    const std::uint32_t word = (std::uint32_t{field[0]} << 24) | (std::uint32_t{field[1]} << 16)
        | (std::uint32_t{field[2]} << 8) | std::uint32_t{field[3]};
    return word / 65536.0;
}

}  // namespace

std::array<std::uint8_t, kSntpRequestSize> BuildSntpRequest(const CNtpTime& transmit)
{
    std::array<std::uint8_t, kSntpRequestSize> request{};
    request[0] = kClientRequestByte0;
    const auto stamp = transmit.ToNetwork();
    for (std::size_t i = 0; i < stamp.size(); ++i) {
        request[kTransmitAt + i] = stamp[i];
    }
    return request;
}

SntpReplyVerdict CheckSntpReply(const std::uint8_t* reply, std::size_t length,
                                const CNtpTime& sentTransmit, const CNtpTime& destination)
{
    // Section 4: anything shorter lacks the timestamps.
    if (length < kHeaderSize) {
        return SntpReplyVerdict::kTooShort;
    }
    // Section 5: a unicast reply comes from a server.
    if (Mode(reply[0]) != kModeServer) {
        return SntpReplyVerdict::kNotServerMode;
    }
    // Section 5: versions 1 to 4 share this header layout.
    const int version = Version(reply[0]);
    if (version < 1 || version > 4) {
        return SntpReplyVerdict::kBadVersion;
    }
    // Section 8: stratum 0 is a kiss-o'-death, which comes with leap
    // indicator 3; heeded only when it answers our own request.
    const int stratum = reply[1];
    if (stratum == 0) {
        return CNtpTime::FromNetwork(reply + kOriginateAt) == sentTransmit
            ? SntpReplyVerdict::kKissOfDeath
            : SntpReplyVerdict::kWrongOriginate;
    }
    // Section 5: leap indicator 3 is the alarm of an unsynchronised server.
    if (LeapIndicator(reply[0]) == kLeapAlarm) {
        return SntpReplyVerdict::kUnsynchronized;
    }
    // Section 5: stratum 16 and up are unsynchronised.
    if (stratum > 15) {
        return SntpReplyVerdict::kBadStratum;
    }
    // Section 5: a zero transmit timestamp is no time at all.
    if (IsZero(reply + kTransmitAt)) {
        return SntpReplyVerdict::kZeroTransmit;
    }
    // Nor is a zero receive timestamp: the offset would average in a term
    // of a century and more.
    if (IsZero(reply + kReceiveAt)) {
        return SntpReplyVerdict::kZeroReceive;
    }
    // Section 5: the reply must answer our request, not an older or forged one.
    if (CNtpTime::FromNetwork(reply + kOriginateAt) != sentTransmit) {
        return SntpReplyVerdict::kWrongOriginate;
    }
    // The server held the request for transmit - receive; that is no less
    // than nothing and no more than the whole exchange took on our clock.
    const double held = CNtpTime::FromNetwork(reply + kTransmitAt)
                            .Diff(CNtpTime::FromNetwork(reply + kReceiveAt));
    const double exchange = destination.Diff(sentTransmit);
    if (held < -kSntpStampResolutionSeconds || held > exchange + kSntpStampResolutionSeconds) {
        return SntpReplyVerdict::kInconsistentStamps;
    }
    return SntpReplyVerdict::kAccepted;
}

void ReadSntpReply(const std::uint8_t* reply, const CNtpTime& destination,
                   CSntpResponse& response)
{
    response.stratum = reply[1];
    response.leap = LeapIndicator(reply[0]);
    response.originate = CNtpTime::FromNetwork(reply + kOriginateAt);
    response.receive = CNtpTime::FromNetwork(reply + kReceiveAt);
    response.transmit = CNtpTime::FromNetwork(reply + kTransmitAt);
    response.destination = destination;
    response.referenceId = ReadReferenceId(reply);
    response.rootDelay = ReadShortFormat(reply + kRootDelayAt);
    response.rootDispersion = ReadShortFormat(reply + kRootDispersionAt);
    response.delay = response.destination.Diff(response.originate)
        - response.transmit.Diff(response.receive);
    response.offset = (response.receive.Diff(response.originate)
                       + response.transmit.Diff(response.destination))
        / 2.0;
}

std::uint32_t ReadReferenceId(const std::uint8_t* reply)
{
    return (std::uint32_t{reply[kReferenceIdAt]} << 24) | (std::uint32_t{reply[kReferenceIdAt + 1]} << 16)
        | (std::uint32_t{reply[kReferenceIdAt + 2]} << 8) | std::uint32_t{reply[kReferenceIdAt + 3]};
}

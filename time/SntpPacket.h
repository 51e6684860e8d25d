// The SNTP datagrams as bytes: the client request, and the reply's checks
// and reading. No sockets here, so tests and fuzzers call these directly.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "time/NtpTime.h"

constexpr std::size_t kSntpRequestSize = 48;
// The 48-byte header plus a key identifier and a message digest, never read.
constexpr std::size_t kSntpReplyBufferSize = 68;
// A reply with NTS's extension fields: the header, the identifier and up
// to eight cookies, sealed.
constexpr std::size_t kSealedReplyBufferSize = 9216;
// The kiss of an NTS server that cannot open the client's cookies.
constexpr std::uint32_t kNtsNakCode = 0x4E54534E;  // "NTSN"

// The result of one query; the fields are valid only after a success.
struct CSntpResponse {
    std::int32_t leap = 0;     // leap indicator, 0..3
    std::int32_t stratum = 0;  // 1..15 once accepted
    CNtpTime originate;        // T1: our request's transmit time, echoed
    CNtpTime receive;          // T2: when the server received the request
    CNtpTime transmit;         // T3: when the server sent the reply
    CNtpTime destination;      // T4: our clock when the reply was found waiting
    double delay = 0.0;        // round trip in seconds, server time excluded
    double offset = 0.0;       // seconds to add to our clock to get the server's
    // Bytes 12..15, big-endian; in a kiss-o'-death, its four ASCII letters.
    std::uint32_t referenceId = 0;
    // The server's own round trip to its reference and its error bound
    // beside it, seconds (bytes 4..7 and 8..11, unsigned 16.16).
    double rootDelay = 0.0;
    double rootDispersion = 0.0;
};

// Leap indicator 0, version 3, mode 3 (client); zeros; our transmit time in
// bytes 40..47.
std::array<std::uint8_t, kSntpRequestSize> BuildSntpRequest(const CNtpTime& transmit);

enum class SntpReplyVerdict {
    kAccepted,
    kTooShort,
    kNotServerMode,
    kBadVersion,
    // Stratum 0 in answer to our request: the server tells us to stop or
    // slow down, with the code in its reference identifier.
    kKissOfDeath,
    kUnsynchronized,
    kBadStratum,
    kZeroTransmit,
    kZeroReceive,
    kWrongOriginate,
    kInconsistentStamps,
};

// How far two clocks' stamps may disagree in their last digits: the UTC
// clock of older Windows advances in steps of 15.625 ms, so an exchange can
// read no time at all between its stamps.
constexpr double kSntpStampResolutionSeconds = 0.016;

// The client checks of RFC 4330 section 5, in order (a kiss-o'-death counts
// only when it answers our request, so no other host can silence us), then that the server's
// stamps fit the round trip (the server cannot have held the request longer
// than the exchange took, nor sent before it received); the first that
// fails. destination is our clock when the reply arrived.
SntpReplyVerdict CheckSntpReply(const std::uint8_t* reply, std::size_t length,
                                const CNtpTime& sentTransmit, const CNtpTime& destination);

// Fills response from an accepted reply (the first 48 bytes are read) and
// the time it arrived, with the delay and offset of the four timestamps.
void ReadSntpReply(const std::uint8_t* reply, const CNtpTime& destination,
                   CSntpResponse& response);

// The kiss codes of RFC 4330 section 8 that the client acts on.
constexpr std::uint32_t KissCode(const char (&code)[5])
{
    return (std::uint32_t{static_cast<std::uint8_t>(code[0])} << 24)
        | (std::uint32_t{static_cast<std::uint8_t>(code[1])} << 16)
        | (std::uint32_t{static_cast<std::uint8_t>(code[2])} << 8)
        | std::uint32_t{static_cast<std::uint8_t>(code[3])};
}
constexpr std::uint32_t kKissDeny = KissCode("DENY");
constexpr std::uint32_t kKissRestricted = KissCode("RSTR");
constexpr std::uint32_t kKissRate = KissCode("RATE");

// Whether a kiss's code tells the client to stop asking (DENY, RSTR).
constexpr bool IsStopKiss(std::uint32_t code)
{
    return code == kKissDeny || code == kKissRestricted;
}
// Whether it tells the client to stop or to slow down (RATE); any other
// code (INIT, a server starting) says only that it has no time yet.
constexpr bool IsStopOrSlowDownKiss(std::uint32_t code)
{
    return IsStopKiss(code) || code == kKissRate;
}

// The reference identifier of a reply of at least 16 bytes.
std::uint32_t ReadReferenceId(const std::uint8_t* reply);

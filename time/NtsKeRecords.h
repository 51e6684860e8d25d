// The records of Network Time Security's key exchange (RFC 8915, 4): the
// client's request, and the reading of the server's response as it comes
// in over TLS. No sockets here, so tests and fuzzers call these directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The one next protocol and AEAD algorithm the client offers.
constexpr std::uint16_t kNtsNextProtocolNtpV4 = 0;
constexpr std::uint16_t kNtsAeadAesSivCmac256 = 15;
// A response longer than this, or a cookie longer, is not one.
constexpr std::size_t kMaxNtsKeResponseSize = 16384;
constexpr std::size_t kMaxNtsCookieSize = 1024;
// The cookies kept, as many as the server gives at most.
constexpr std::size_t kNtsCookieJarSize = 8;

using NtsCookie = std::vector<std::uint8_t>;

// Next protocol NTPv4, AEAD_AES_SIV_CMAC_256, end of message.
std::vector<std::uint8_t> BuildNtsKeRequest();

struct NtsKeResponse {
    std::vector<NtsCookie> cookies;  // at most kNtsCookieJarSize
    std::string server;              // where to send NTP; empty: the same host
    std::uint16_t port = 123;        // and to which port
    std::uint16_t errorCode = 0;     // of an error record
};

enum class NtsKeVerdict {
    kIncomplete,   // no end of message yet: more bytes to read
    kComplete,     // NTPv4, AES-SIV and at least one cookie
    kMalformed,    // a record that does not parse, an unknown critical one,
                   // bytes past the end, or a response too long
    kServerError,  // an error record; errorCode holds its code
    kUnsupported,  // no NTPv4, no AES-SIV, or no cookie
};

// Reads the response's bytes received so far, from the first.
NtsKeVerdict ReadNtsKeResponse(const std::uint8_t* data, std::size_t length,
                               NtsKeResponse& response);

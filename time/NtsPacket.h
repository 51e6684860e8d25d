// NTP requests and replies with Network Time Security's extension fields
// (RFC 8915, 5): the request sealed with the client-to-server key, and the
// reply opened with the server-to-client key before any field of it is
// read. No sockets here, so tests and fuzzers call these directly.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "time/NtpTime.h"
#include "time/NtsCipher.h"
#include "time/NtsKeRecords.h"

constexpr std::size_t kNtsUniqueIdSize = 32;
constexpr std::size_t kNtsNonceSize = 16;

using NtsUniqueId = std::array<std::uint8_t, kNtsUniqueIdSize>;

// An NTPv4 client request stamped transmit, with the unique identifier,
// the cookie, placeholders for as many more cookies, and the authenticator
// sealed under key with nonce.
std::vector<std::uint8_t> BuildNtsRequest(const CNtpTime& transmit, const NtsUniqueId& id,
                                          const NtsCookie& cookie, std::size_t placeholders,
                                          const NtsKey& key,
                                          const std::array<std::uint8_t, kNtsNonceSize>& nonce);

enum class NtsReplyVerdict {
    kAuthentic,    // the header may now be checked as an SNTP reply's
    kNotOurs,      // no unique identifier, or another one: a stray datagram
    kNotAuthentic, // ours by its identifier, but the authenticator is missing,
                   // fails, or authenticates less than all of it
    kMalformed,    // extension fields that do not parse
    kNak,          // the kiss NTSN with our identifier: the cookies are stale
};

// Opens reply; on kAuthentic, cookies holds the new cookies it brought.
NtsReplyVerdict OpenNtsReply(const std::uint8_t* reply, std::size_t length, const NtsUniqueId& id,
                             const NtsKey& key, std::vector<NtsCookie>& cookies);

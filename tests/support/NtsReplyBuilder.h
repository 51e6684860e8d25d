// An NTS reply as a server seals one, for the tests and the fuzzer: the
// header, the request's unique identifier, and the authenticator sealing
// plain under key, then trailing bytes, if any, after it.
#pragma once

#include <cstdint>
#include <vector>

#include "time/NtsCipher.h"
#include "time/NtsPacket.h"

// An extension field: type, length, body (whose length the caller keeps a
// whole number of words).
inline std::vector<std::uint8_t> NtsField(std::uint16_t type, const std::vector<std::uint8_t>& body)
{
    const std::size_t size = body.size() + 4;
    std::vector<std::uint8_t> out{static_cast<std::uint8_t>(type >> 8),
                                  static_cast<std::uint8_t>(type & 0xFF),
                                  static_cast<std::uint8_t>((size >> 8) & 0xFF),
                                  static_cast<std::uint8_t>(size & 0xFF)};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Empty where the authenticator would not fit a field.
inline std::vector<std::uint8_t> SealedNtsReply(const NtsUniqueId& id, const NtsKey& key,
                                                const std::vector<std::uint8_t>& plain,
                                                const std::vector<std::uint8_t>& trailing = {})
{
    std::vector<std::uint8_t> reply(48, 0);
    reply[0] = 0x24;  // version 4, server
    reply[1] = 2;
    const std::vector<std::uint8_t> idField = NtsField(0x0104, {id.begin(), id.end()});
    reply.insert(reply.end(), idField.begin(), idField.end());
    const std::vector<std::uint8_t> nonce(16, 0x4E);
    std::vector<std::uint8_t> sealed;
    if (!SivSeal(key, nonce.data(), nonce.size(), reply.data(), reply.size(), plain.data(),
                 plain.size(), sealed)) {
        return {};
    }
    std::vector<std::uint8_t> body{0, 16, static_cast<std::uint8_t>(sealed.size() >> 8),
                                   static_cast<std::uint8_t>(sealed.size() & 0xFF)};
    body.insert(body.end(), nonce.begin(), nonce.end());
    body.insert(body.end(), sealed.begin(), sealed.end());
    body.resize((body.size() + 3) / 4 * 4, 0);
    if (body.size() + 4 > 0xFFFF) {
        return {};
    }
    const std::vector<std::uint8_t> authenticator = NtsField(0x0404, body);
    reply.insert(reply.end(), authenticator.begin(), authenticator.end());
    reply.insert(reply.end(), trailing.begin(), trailing.end());
    return reply;
}

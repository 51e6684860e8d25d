// AEAD_AES_SIV_CMAC_256 (RFC 5297, as RFC 8915 uses it) and the random
// bytes of NTS, from GnuTLS: a plaintext sealed with one associated data
// and a nonce, its synthetic IV (the tag) first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr std::size_t kNtsKeySize = 32;
constexpr std::size_t kNtsTagSize = 16;
using NtsKey = std::array<std::uint8_t, kNtsKeySize>;

// Sealed: the tag, then as many bytes as plain. An empty plaintext seals
// to the tag alone. false where the library refuses.
bool SivSeal(const NtsKey& key, const std::uint8_t* nonce, std::size_t nonceLength,
             const std::uint8_t* associated, std::size_t associatedLength,
             const std::uint8_t* plain, std::size_t plainLength, std::vector<std::uint8_t>& sealed);

// false where the tag does not match: the bytes are not authentic.
bool SivOpen(const NtsKey& key, const std::uint8_t* nonce, std::size_t nonceLength,
             const std::uint8_t* associated, std::size_t associatedLength,
             const std::uint8_t* sealed, std::size_t sealedLength, std::vector<std::uint8_t>& plain);

// Bytes that no one can guess, for identifiers and nonces.
bool RandomNonce(std::uint8_t* out, std::size_t length);

/*
 * Tests the byte formats of Network Time Security without a network: the key exchange records, the
 * AES-SIV sealing, and the NTP request and reply that carry sealed fields. Messages are put
 * together by hand from small builders, then damaged in one place at a time, so that a verdict can
 * be traced to a single cause. The key exchange yields cookies, a request spends one and asks for
 * more, and a reply brings new ones under its seal; the tests follow that same path. Field
 * positions are written as plain byte offsets, so a change of layout must be carried through them
 * by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/NtsReplyBuilder.h"
#include "time/NtsCipher.h"
#include "time/NtsKeRecords.h"
#include "time/NtsPacket.h"
#include "time/SntpPacket.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Makes one key exchange record: type and body length as big-endian 16-bit numbers, then the body.
// The length leaves out the four header bytes, unlike that of the NTP extension fields further
// down, which counts them. The top bit of the type, 0x8000, marks a record as critical.
Bytes Record(std::uint16_t type, const Bytes& body)
{
    Bytes out{static_cast<std::uint8_t>(type >> 8), static_cast<std::uint8_t>(type & 0xFF),
              static_cast<std::uint8_t>(body.size() >> 8),
              static_cast<std::uint8_t>(body.size() & 0xFF)};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Strings the parts together with nothing between them, so a part may also be a fragment of a
// record or a stray byte.
Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// Critical record 1, next protocol: the body is a list of two-byte numbers, here the single entry
// 0 for NTPv4.
const Bytes kNtpV4 = Record(0x8001, {0, 0});
// Record 4 with algorithm 15, AES-SIV-CMAC-256, sent without the critical bit.
const Bytes kAesSiv = Record(0x0004, {0, 15});
const Bytes kCookie = Record(0x0005, Bytes(100, 0xC0));
// End of message: critical and with an empty body. A response lacking it stays incomplete, unless
// an error record or a fault decides it first.
const Bytes kEnd = Record(0x8000, {});

TEST(NtsPacketTest, TheKeyExchangeRequestOffersNtpV4AndAesSiv)
{
    EXPECT_EQ(BuildNtsKeRequest(), Join({kNtpV4, Record(0x0004, {0, 15}), kEnd}));
}

TEST(NtsPacketTest, TheKeyExchangeResponseIsReadRecordByRecord)
{
    // Incomplete means that more bytes could still make the response whole: half a cookie has a
    // header promising 100 bytes and only 46 of them. Malformed covers broken framing, bad values,
    // and missing or repeated records, while unsupported is a readable answer that cannot be used.
    // An unknown record is skipped as 0x0123 but refused as 0x8123, because of the critical bit.
    // The cookie limit is pinned from both sides, at 1024 and 1025 bytes.
    const struct {
        const char* what;
        Bytes bytes;
        NtsKeVerdict verdict;
    } rows[] = {
        {"whole", Join({kNtpV4, kAesSiv, kCookie, kCookie, kEnd}), NtsKeVerdict::kComplete},
        {"a server and a port", Join({kNtpV4, kAesSiv, Record(0x0006, {'n', 't', 'p'}),
                                      Record(0x8007, {0x12, 0x34}), kCookie, kEnd}),
         NtsKeVerdict::kComplete},
        {"a warning and an unknown record", Join({kNtpV4, kAesSiv, Record(0x0003, {0, 1}),
                                                  Record(0x0123, {1, 2, 3}), kCookie, kEnd}),
         NtsKeVerdict::kComplete},
        {"nothing yet", {}, NtsKeVerdict::kIncomplete},
        {"half a header", {0x80}, NtsKeVerdict::kIncomplete},
        {"half a cookie", Join({kNtpV4, kAesSiv, Bytes(kCookie.begin(), kCookie.begin() + 50)}),
         NtsKeVerdict::kIncomplete},
        {"no end yet", Join({kNtpV4, kAesSiv, kCookie}), NtsKeVerdict::kIncomplete},
        {"bytes past the end", Join({kNtpV4, kAesSiv, kCookie, kEnd, {0}}),
         NtsKeVerdict::kMalformed},
        {"an unknown critical record", Join({kNtpV4, kAesSiv, Record(0x8123, {}), kCookie, kEnd}),
         NtsKeVerdict::kMalformed},
        {"two next protocols", Join({kNtpV4, kNtpV4, kAesSiv, kCookie, kEnd}),
         NtsKeVerdict::kMalformed},
        {"an odd protocol list", Join({Record(0x8001, {0}), kAesSiv, kCookie, kEnd}),
         NtsKeVerdict::kMalformed},
        {"an end with a body", Join({kNtpV4, kAesSiv, kCookie, Record(0x8000, {0})}),
         NtsKeVerdict::kMalformed},
        {"no next protocol", Join({kAesSiv, kCookie, kEnd}), NtsKeVerdict::kMalformed},
        {"an empty cookie", Join({kNtpV4, kAesSiv, Record(0x0005, {}), kEnd}),
         NtsKeVerdict::kMalformed},
        {"a cookie too long", Join({kNtpV4, kAesSiv, Record(0x0005, Bytes(1025, 1)), kEnd}),
         NtsKeVerdict::kMalformed},
        {"a cookie of the longest", Join({kNtpV4, kAesSiv, Record(0x0005, Bytes(1024, 1)), kEnd}),
         NtsKeVerdict::kComplete},
        {"no algorithm", Join({kNtpV4, kCookie, kEnd}), NtsKeVerdict::kMalformed},
        {"a server with a space", Join({kNtpV4, kAesSiv, Record(0x0006, {'a', ' ', 'b'}),
                                        kCookie, kEnd}),
         NtsKeVerdict::kMalformed},
        {"port 0", Join({kNtpV4, kAesSiv, Record(0x0007, {0, 0}), kCookie, kEnd}),
         NtsKeVerdict::kMalformed},
        {"an error", Join({kNtpV4, Record(0x8002, {0, 1}), kEnd}), NtsKeVerdict::kServerError},
        {"another protocol", Join({Record(0x8001, {0x80, 0}), kAesSiv, kCookie, kEnd}),
         NtsKeVerdict::kUnsupported},
        {"another algorithm", Join({kNtpV4, Record(0x0004, {0, 16}), kCookie, kEnd}),
         NtsKeVerdict::kUnsupported},
        {"no cookie", Join({kNtpV4, kAesSiv, kEnd}), NtsKeVerdict::kUnsupported},
        {"too long", Join({kNtpV4, kAesSiv, Bytes(kMaxNtsKeResponseSize, 0)}),
         NtsKeVerdict::kMalformed},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // A fresh response for each row, so that nothing read from an earlier one can affect the
        // verdict.
        NtsKeResponse response;
        EXPECT_EQ(ReadNtsKeResponse(row.bytes.data(), row.bytes.size(), response), row.verdict);
    }
    const Bytes whole = Join({kNtpV4, kAesSiv, Record(0x0006, {'n', 't', 'p'}),
                              Record(0x0007, {0x12, 0x34}), kCookie, kCookie, kEnd});
    NtsKeResponse response;
    ASSERT_EQ(ReadNtsKeResponse(whole.data(), whole.size(), response), NtsKeVerdict::kComplete);
    // Two equal cookies are both kept; they are not merged as duplicates.
    EXPECT_EQ(response.cookies, std::vector<NtsCookie>(2, NtsCookie(100, 0xC0)));
    EXPECT_EQ(response.server, "ntp");
    EXPECT_EQ(response.port, 0x1234);
    // No end record follows, yet the verdict is a server error and not incomplete: an error record
    // settles the matter at once.
    const Bytes error = Join({kNtpV4, Record(0x8002, {0, 2})});
    EXPECT_EQ(ReadNtsKeResponse(error.data(), error.size(), response), NtsKeVerdict::kServerError);
    EXPECT_EQ(response.errorCode, 2);
}

// RFC 5297's construction, as python3-cryptography's AESSIV computes it
// with [associated data, nonce]; and the empty plaintext a request seals.
TEST(NtsPacketTest, AesSivSealsAsTheReferenceDoesAndOpensOnlyWhatItSealed)
{
    NtsKey key{};
    for (std::size_t i = 0; i < key.size(); ++i) {
        key[i] = static_cast<std::uint8_t>(i);
    }
    Bytes nonce(16);
    for (std::size_t i = 0; i < nonce.size(); ++i) {
        nonce[i] = static_cast<std::uint8_t>(0xA0 + i);
    }
    const Bytes associated{1, 2, 3, 4, 5};
    const Bytes plain{9, 8, 7};
    Bytes sealed;
    ASSERT_TRUE(SivSeal(key, nonce.data(), nonce.size(), associated.data(), associated.size(),
                        plain.data(), plain.size(), sealed));
    // The 16-byte tag comes first, then the ciphertext, as long as the plaintext: 16 + 3 = 19
    // bytes.
    EXPECT_EQ(sealed, (Bytes{0x1c, 0x25, 0xea, 0x9b, 0x3d, 0x4d, 0x9a, 0xae, 0x27, 0x98, 0x52,
                             0xda, 0x7b, 0x4a, 0x73, 0xa1, 0x75, 0x49, 0x24}));
    Bytes opened;
    EXPECT_TRUE(SivOpen(key, nonce.data(), nonce.size(), associated.data(), associated.size(),
                        sealed.data(), sealed.size(), opened));
    EXPECT_EQ(opened, plain);
    // An empty plaintext may be passed as a null pointer with length 0; what comes out is the tag
    // alone.
    ASSERT_TRUE(SivSeal(key, nonce.data(), nonce.size(), associated.data(), associated.size(),
                        nullptr, 0, sealed));
    EXPECT_EQ(sealed.size(), kNtsTagSize);
    EXPECT_TRUE(SivOpen(key, nonce.data(), nonce.size(), associated.data(), associated.size(),
                        sealed.data(), sealed.size(), opened));
    EXPECT_TRUE(opened.empty());
    // Any bit of the tag, the nonce or the associated data: refused.
    for (Bytes* changed : {&sealed, &nonce}) {
        (*changed)[3] ^= 0x10;
        // The same bit is flipped back after this check, so the next round tests the nonce against
        // an intact tag.
        EXPECT_FALSE(SivOpen(key, nonce.data(), nonce.size(), associated.data(),
                             associated.size(), sealed.data(), sealed.size(), opened));
        (*changed)[3] ^= 0x10;
    }
    // The associated data one byte short, 4 of its 5, with everything else unchanged.
    EXPECT_FALSE(SivOpen(key, nonce.data(), nonce.size(), associated.data(), 4, sealed.data(),
                         sealed.size(), opened));
}

// A server's reply as chronyd makes one, its new cookies sealed.
Bytes ServerReply(const NtsUniqueId& id, const NtsKey& key, const std::vector<Bytes>& cookies,
                  const Bytes& trailing = {})
{
    Bytes plain;
    for (const Bytes& cookie : cookies) {
        // Each cookie becomes an extension field of its own inside the plaintext, so 100 bytes
        // take up 104 there.
        const Bytes cookieField = NtsField(0x0204, cookie);
        plain.insert(plain.end(), cookieField.begin(), cookieField.end());
    }
    return SealedNtsReply(id, key, plain, trailing);
}

TEST(NtsPacketTest, TheRequestCarriesItsFieldsAndIsSealed)
{
    NtsUniqueId id{};
    id.fill(0x1D);
    const NtsKey key{};
    const NtsCookie cookie(100, 0xC0);
    std::array<std::uint8_t, kNtsNonceSize> nonce{};
    nonce.fill(0x33);
    // The 2 is the number of placeholders, the further cookies asked for besides the replacement
    // of the one spent.
    const Bytes request = BuildNtsRequest(CNtpTime::FromUnixTime(1798156800, 0), id, cookie, 2, key,
                                          nonce);
    // The header (version 4), the identifier, the cookie, two placeholders
    // of its size, and the authenticator: nonce and tag lengths, nonce, tag.
    ASSERT_EQ(request.size(), 48 + 36 + 104 * 3 + 4 + 4 + 16 + 16);
    // 0x23 is 00 100 011 in bits: no leap warning, version 4, mode 3 for a client.
    EXPECT_EQ(request[0], 0x23);
    // The identifier follows the 48-byte header; its length of 36 is 4 bytes of field header and
    // 32 of identifier.
    EXPECT_EQ(Bytes(request.begin() + 48, request.begin() + 52), (Bytes{0x01, 0x04, 0, 36}));
    EXPECT_EQ(Bytes(request.begin() + 84, request.begin() + 88), (Bytes{0x02, 0x04, 0, 104}));
    // A placeholder has the length of the cookie field, 104, which leaves room for a new cookie in
    // a reply no longer than the request.
    EXPECT_EQ(Bytes(request.begin() + 188, request.begin() + 192), (Bytes{0x03, 0x04, 0, 104}));
    EXPECT_EQ(Bytes(request.begin() + 292, request.begin() + 296), (Bytes{0x03, 0x04, 0, 104}));
    // 48 + 36 + 3 * 104: everything before this offset is what the tag protects.
    const std::size_t authenticator = 396;
    // The field length 40 is 4 of header, 4 for the two lengths, 16 of nonce and 16 of tag.
    EXPECT_EQ(Bytes(request.begin() + authenticator, request.begin() + authenticator + 8),
              (Bytes{0x04, 0x04, 0, 40, 0, 16, 0, 16}));
    Bytes opened;
    // The tag starts 24 bytes into the field, after 8 bytes of header and lengths and 16 of nonce.
    // The associated data is the request up to the authenticator.
    EXPECT_TRUE(SivOpen(key, nonce.data(), nonce.size(), request.data(), authenticator,
                        request.data() + authenticator + 24, 16, opened));
}

TEST(NtsPacketTest, AReplyIsReadOnlyOnceItsAuthenticatorHolds)
{
    NtsUniqueId id{};
    id.fill(0x1D);
    NtsUniqueId other = id;
    // The last byte alone differs, so a comparison that stopped short of all 32 would take this
    // identifier for ours.
    other[31] = 0;
    NtsKey key{};
    key.fill(7);
    NtsKey wrongKey = key;
    wrongKey[0] = 8;
    const std::vector<Bytes> cookies{Bytes(100, 1), Bytes(100, 2)};
    const Bytes good = ServerReply(id, key, cookies);
    Bytes flipped = good;
    // Byte 40 lies in the transmit timestamp, which is readable without the key but covered by the
    // tag.
    flipped[40] ^= 1;
    Bytes kiss(48, 0);
    // Version 4, mode 4 for a server. The stratum in byte 1 stays 0, which makes the reference id
    // in bytes 12 to 15 a kiss code.
    kiss[0] = 0x24;
    kiss[12] = 'N';
    kiss[13] = 'T';
    kiss[14] = 'S';
    kiss[15] = 'N';
    const Bytes idField{0x01, 0x04, 0, 36};
    Bytes nak = kiss;
    nak.insert(nak.end(), idField.begin(), idField.end());
    nak.insert(nak.end(), id.begin(), id.end());
    Bytes badLength = good;
    badLength[51] = 37;  // not a whole number of words
    Bytes nakOfStratum1 = nak;
    nakOfStratum1[1] = 1;
    // The authenticator's sealed part said to be 64 bytes longer than it is.
    Bytes overlong = good;
    // The authenticator starts at 84, and its sealed length stands at 90 and 91. With a tag of 16
    // and two cookie fields of 104 that is 224, or 0xE0; adding 64 gives 0x120, so both bytes have
    // to be rewritten.
    const std::size_t sealedLength = (std::size_t{overlong[90]} << 8 | overlong[91]) + 64;
    overlong[90] = static_cast<std::uint8_t>(sealedLength >> 8);
    overlong[91] = static_cast<std::uint8_t>(sealedLength & 0xFF);
    Bytes oddCookie = NtsField(0x0204, Bytes(98, 3));  // 102 bytes: not whole words
    // Sealed with the right key, so the tag holds and the verdict comes from the cookie field
    // inside.
    const Bytes oddCookieReply = SealedNtsReply(id, key, oddCookie, {});
    // A reply without our identifier is not ours; one that has it but fails the seal is not
    // authentic. The first 48 bytes of the good reply are therefore not ours, and its first 84,
    // identifier included, are not authentic. The kiss is recognised although nothing seals it,
    // but only with stratum 0.
    const struct {
        const char* what;
        Bytes reply;
        const NtsKey* key;
        NtsReplyVerdict verdict;
    } rows[] = {
        {"authentic", good, &key, NtsReplyVerdict::kAuthentic},
        {"another request's", ServerReply(other, key, cookies), &key, NtsReplyVerdict::kNotOurs},
        {"a plain reply", Bytes(good.begin(), good.begin() + 48), &key, NtsReplyVerdict::kNotOurs},
        {"a bit of the header changed", flipped, &key, NtsReplyVerdict::kNotAuthentic},
        {"sealed with another key", good, &wrongKey, NtsReplyVerdict::kNotAuthentic},
        {"a field after the authenticator", ServerReply(id, key, cookies, Bytes{0, 1, 0, 16,
                                                        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
         &key, NtsReplyVerdict::kNotAuthentic},
        {"no authenticator", Bytes(good.begin(), good.begin() + 84), &key,
         NtsReplyVerdict::kNotAuthentic},
        {"the kiss NTSN", nak, &key, NtsReplyVerdict::kNak},
        {"NTSN of stratum 1, no kiss", nakOfStratum1, &key, NtsReplyVerdict::kNotAuthentic},
        {"an authenticator longer than its field", overlong, &key, NtsReplyVerdict::kMalformed},
        {"a sealed cookie of 102 bytes", oddCookieReply, &key, NtsReplyVerdict::kMalformed},
        {"a field of a bad length", badLength, &key, NtsReplyVerdict::kMalformed},
        {"cut short", Bytes(good.begin(), good.end() - 4), &key, NtsReplyVerdict::kMalformed},
        {"shorter than a header", Bytes(good.begin(), good.begin() + 47), &key,
         NtsReplyVerdict::kMalformed},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<NtsCookie> got;
        EXPECT_EQ(OpenNtsReply(row.reply.data(), row.reply.size(), id, *row.key, got),
                  row.verdict);
        // Cookies are handed over for an authentic reply alone; even the well-sealed reply with
        // the odd cookie yields none.
        EXPECT_EQ(got.size(), row.verdict == NtsReplyVerdict::kAuthentic ? 2u : 0u);
    }
    std::vector<NtsCookie> got;
    ASSERT_EQ(OpenNtsReply(good.data(), good.size(), id, key, got), NtsReplyVerdict::kAuthentic);
    EXPECT_EQ(got, cookies);
    // A jar's worth is taken of more.
    std::vector<Bytes> nine;
    // Every cookie is filled with its own index, so the comparison below shows which were taken
    // and in what order.
    for (std::uint8_t i = 0; i < 9; ++i) {
        nine.push_back(Bytes(100, i));
    }
    const Bytes generous = ServerReply(id, key, nine);
    // got still holds two cookies from the reply before; the exact match below requires that they
    // be replaced, not added to.
    ASSERT_EQ(OpenNtsReply(generous.data(), generous.size(), id, key, got),
              NtsReplyVerdict::kAuthentic);
    // The first ones are kept and the surplus dropped. The jar size must stay below nine for this
    // to test the limit, and above nine the range would run past the end.
    EXPECT_EQ(got, std::vector<NtsCookie>(nine.begin(), nine.begin() + kNtsCookieJarSize));
}

}  // namespace

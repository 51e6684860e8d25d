// Any bytes as a key exchange's response, read whole and as it arrives;
// as an NTS reply; and, sealed under the key, as what an authentic reply
// holds. The first byte chooses. Whatever is taken keeps to the limits:
// at most a jar of cookies, none empty or too long, a printable server.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tests/support/NtsReplyBuilder.h"
#include "time/NtsKeRecords.h"
#include "time/NtsPacket.h"

namespace {

void Require(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

void CheckCookies(const std::vector<NtsCookie>& cookies)
{
    Require(cookies.size() <= kNtsCookieJarSize);
    for (const NtsCookie& cookie : cookies) {
        Require(!cookie.empty() && cookie.size() <= kMaxNtsCookieSize);
    }
}

void FuzzKeyExchange(const std::uint8_t* data, std::size_t size)
{
    NtsKeResponse response;
    const NtsKeVerdict whole = ReadNtsKeResponse(data, size, response);
    if (whole == NtsKeVerdict::kComplete) {
        Require(!response.cookies.empty());
        CheckCookies(response.cookies);
        Require(response.port != 0);
        for (const char c : response.server) {
            Require(c > 0x20 && c < 0x7F);
        }
    }
    // Read as it arrives: a prefix never ends what the whole goes on with.
    if (whole == NtsKeVerdict::kIncomplete) {
        for (std::size_t cut = 0; cut < size; ++cut) {
            NtsKeResponse partial;
            Require(ReadNtsKeResponse(data, cut, partial) == NtsKeVerdict::kIncomplete);
        }
    }
}

NtsKey Key()
{
    NtsKey key{};
    key.fill(0x5A);
    return key;
}

NtsUniqueId Id()
{
    NtsUniqueId id{};
    id.fill(0x1D);
    return id;
}

void FuzzReply(const std::uint8_t* data, std::size_t size)
{
    std::vector<NtsCookie> cookies;
    const NtsReplyVerdict verdict = OpenNtsReply(data, size, Id(), Key(), cookies);
    Require(verdict == NtsReplyVerdict::kAuthentic || cookies.empty());
    CheckCookies(cookies);
}

// The bytes as the plaintext of a reply sealed as a server seals it.
void FuzzSealedFields(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::uint8_t> reply =
        SealedNtsReply(Id(), Key(), std::vector<std::uint8_t>(data, data + size));
    if (reply.empty()) {
        // Only a plaintext too long for one authenticator field makes none.
        Require(4 + 4 + 16 + (kNtsTagSize + size + 3) / 4 * 4 > 0xFFFF);
        return;
    }
    std::vector<NtsCookie> cookies;
    const NtsReplyVerdict verdict = OpenNtsReply(reply.data(), reply.size(), Id(), Key(), cookies);
    Require(verdict == NtsReplyVerdict::kAuthentic || verdict == NtsReplyVerdict::kMalformed);
    CheckCookies(cookies);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    switch (data[0] % 3) {
    case 0:
        FuzzKeyExchange(data + 1, size - 1);
        break;
    case 1:
        FuzzReply(data + 1, size - 1);
        break;
    default:
        FuzzSealedFields(data + 1, size - 1);
        break;
    }
    return 0;
}

#include "time/NtsPacket.h"

#include <algorithm>

#include "time/NtsWords.h"
#include "time/SntpPacket.h"

namespace {

enum FieldType : std::uint16_t {
    kUniqueIdentifier = 0x0104,
    kCookie = 0x0204,
    kCookiePlaceholder = 0x0304,
    kAuthenticator = 0x0404,
};
constexpr std::size_t kHeaderSize = 48;
constexpr std::size_t kFieldHeaderSize = 4;
// RFC 7822: no field is shorter, and each is a whole number of words.
constexpr std::size_t kMinFieldSize = 16;

std::size_t Padded(std::size_t length)
{
    return (length + 3) / 4 * 4;
}

// A field of type around body, padded to a whole number of words and to
// the least field size.
void AppendField(std::vector<std::uint8_t>& out, std::uint16_t type, const std::uint8_t* body,
                 std::size_t length)
{
    const std::size_t size = std::max(kMinFieldSize, kFieldHeaderSize + Padded(length));
    AppendWord16(out, type);
    AppendWord16(out, size);
    out.insert(out.end(), body, body + length);
    out.insert(out.end(), size - kFieldHeaderSize - length, 0);
}

struct Field {
    std::uint16_t type = 0;
    const std::uint8_t* body = nullptr;
    std::size_t length = 0;  // the body's, padding included
    std::size_t start = 0;   // of the field, from the data's start
};

// The fields of data[0, length), or false where they do not parse.
bool ReadFields(const std::uint8_t* data, std::size_t length, std::size_t from,
                std::vector<Field>& fields)
{
    std::size_t at = from;
    while (at < length) {
        if (length - at < kFieldHeaderSize) {
            return false;
        }
        const std::size_t size = ReadWord16(data + at + 2);
        if (size < kMinFieldSize || size % 4 != 0 || size > length - at) {
            return false;
        }
        fields.push_back(Field{ReadWord16(data + at), data + at + kFieldHeaderSize,
                               size - kFieldHeaderSize, at});
        at += size;
    }
    return true;
}

}  // namespace

std::vector<std::uint8_t> BuildNtsRequest(const CNtpTime& transmit, const NtsUniqueId& id,
                                          const NtsCookie& cookie, std::size_t placeholders,
                                          const NtsKey& key,
                                          const std::array<std::uint8_t, kNtsNonceSize>& nonce)
{
    const auto header = BuildSntpRequest(transmit);
    std::vector<std::uint8_t> request(header.begin(), header.end());
    // Version 4: extension fields are NTPv4's.
    request[0] = static_cast<std::uint8_t>((request[0] & 0xC7) | (4 << 3));
    AppendField(request, kUniqueIdentifier, id.data(), id.size());
    AppendField(request, kCookie, cookie.data(), cookie.size());
    const std::vector<std::uint8_t> zeros(cookie.size(), 0);
    for (std::size_t i = 0; i < placeholders; ++i) {
        AppendField(request, kCookiePlaceholder, zeros.data(), zeros.size());
    }
    std::vector<std::uint8_t> sealed;
    if (!SivSeal(key, nonce.data(), nonce.size(), request.data(), request.size(), nullptr, 0,
                 sealed)) {
        return {};
    }
    std::vector<std::uint8_t> body;
    AppendWord16(body, nonce.size());
    AppendWord16(body, sealed.size());
    body.insert(body.end(), nonce.begin(), nonce.end());
    body.insert(body.end(), Padded(nonce.size()) - nonce.size(), 0);
    body.insert(body.end(), sealed.begin(), sealed.end());
    body.insert(body.end(), Padded(sealed.size()) - sealed.size(), 0);
    AppendField(request, kAuthenticator, body.data(), body.size());
    return request;
}

NtsReplyVerdict OpenNtsReply(const std::uint8_t* reply, std::size_t length, const NtsUniqueId& id,
                             const NtsKey& key, std::vector<NtsCookie>& cookies)
{
    cookies.clear();
    std::vector<Field> fields;
    if (length < kHeaderSize || !ReadFields(reply, length, kHeaderSize, fields)) {
        return NtsReplyVerdict::kMalformed;
    }
    const auto ours = [&id](const Field& field) {
        return field.type == kUniqueIdentifier && field.length >= id.size()
            && std::equal(id.begin(), id.end(), field.body);
    };
    if (std::none_of(fields.begin(), fields.end(), ours)) {
        return NtsReplyVerdict::kNotOurs;
    }
    const auto authenticator =
        std::find_if(fields.begin(), fields.end(),
                     [](const Field& field) { return field.type == kAuthenticator; });
    if (authenticator == fields.end()) {
        // Unauthenticated, a kiss is only ever the server's loss of our keys.
        const bool kiss = (reply[0] & 0x07) == 4 && reply[1] == 0;
        return kiss && ReadReferenceId(reply) == kNtsNakCode ? NtsReplyVerdict::kNak
                                                          : NtsReplyVerdict::kNotAuthentic;
    }
    // What follows the authenticator is not authenticated: none may.
    if (authenticator + 1 != fields.end() || authenticator->length < 4) {
        return NtsReplyVerdict::kNotAuthentic;
    }
    const std::uint8_t* body = authenticator->body;
    const std::size_t nonceLength = ReadWord16(body);
    const std::size_t sealedLength = ReadWord16(body + 2);
    if (nonceLength == 0 || sealedLength < kNtsTagSize) {
        return NtsReplyVerdict::kNotAuthentic;
    }
    // Lengths past the field's own are never handed to the cipher.
    if (4 + Padded(nonceLength) + Padded(sealedLength) > authenticator->length) {
        return NtsReplyVerdict::kMalformed;
    }
    std::vector<std::uint8_t> plain;
    if (!SivOpen(key, body + 4, nonceLength, reply, authenticator->start,
                 body + 4 + Padded(nonceLength), sealedLength, plain)) {
        return NtsReplyVerdict::kNotAuthentic;
    }
    std::vector<Field> sealedFields;
    if (!ReadFields(plain.data(), plain.size(), 0, sealedFields)) {
        return NtsReplyVerdict::kMalformed;
    }
    for (const Field& field : sealedFields) {
        if (field.type == kCookie && cookies.size() < kNtsCookieJarSize
            && field.length <= kMaxNtsCookieSize) {
            cookies.emplace_back(field.body, field.body + field.length);
        }
    }
    return NtsReplyVerdict::kAuthentic;
}

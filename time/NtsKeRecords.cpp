#include "time/NtsKeRecords.h"

#include "time/NtsWords.h"

namespace {

enum RecordType : std::uint16_t {
    kEndOfMessage = 0,
    kNextProtocol = 1,
    kError = 2,
    kWarning = 3,
    kAeadAlgorithm = 4,
    kNewCookie = 5,
    kServer = 6,
    kPort = 7,
};
constexpr std::uint16_t kCritical = 0x8000;
constexpr std::size_t kMaxServerNameSize = 255;

void AppendRecord(std::vector<std::uint8_t>& out, std::uint16_t type, bool critical,
                  const std::vector<std::uint16_t>& body)
{
    AppendWord16(out, static_cast<std::uint16_t>(type | (critical ? kCritical : 0)));
    AppendWord16(out, static_cast<std::uint16_t>(body.size() * 2));
    for (const std::uint16_t value : body) {
        AppendWord16(out, value);
    }
}

// A list of 16-bit values that holds wanted.
bool Lists(const std::uint8_t* body, std::size_t length, std::uint16_t wanted)
{
    if (length % 2 != 0) {
        return false;
    }
    for (std::size_t i = 0; i < length; i += 2) {
        if (ReadWord16(body + i) == wanted) {
            return true;
        }
    }
    return false;
}

// A name or address to send NTP to: printable ASCII, no spaces.
bool IsServerName(const std::uint8_t* body, std::size_t length)
{
    if (length == 0 || length > kMaxServerNameSize) {
        return false;
    }
    for (std::size_t i = 0; i < length; ++i) {
        if (body[i] <= 0x20 || body[i] >= 0x7F) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::vector<std::uint8_t> BuildNtsKeRequest()
{
    std::vector<std::uint8_t> request;
    AppendRecord(request, kNextProtocol, true, {kNtsNextProtocolNtpV4});
    AppendRecord(request, kAeadAlgorithm, false, {kNtsAeadAesSivCmac256});
    AppendRecord(request, kEndOfMessage, true, {});
    return request;
}

NtsKeVerdict ReadNtsKeResponse(const std::uint8_t* data, std::size_t length,
                               NtsKeResponse& response)
{
    response = NtsKeResponse{};
    if (length > kMaxNtsKeResponseSize) {
        return NtsKeVerdict::kMalformed;
    }
    bool protocolSeen = false;
    bool ntpV4 = false;
    bool aeadSeen = false;
    bool aesSiv = false;
    std::size_t at = 0;
    while (length - at >= 4) {
        const std::uint16_t word = ReadWord16(data + at);
        const auto type = static_cast<std::uint16_t>(word & ~kCritical);
        const bool critical = (word & kCritical) != 0;
        const std::size_t bodyLength = ReadWord16(data + at + 2);
        if (length - at - 4 < bodyLength) {
            return NtsKeVerdict::kIncomplete;
        }
        const std::uint8_t* body = data + at + 4;
        at += 4 + bodyLength;
        switch (type) {
        case kEndOfMessage:
            if (bodyLength != 0 || at != length) {
                return NtsKeVerdict::kMalformed;
            }
            if (!protocolSeen || !aeadSeen) {
                return NtsKeVerdict::kMalformed;
            }
            return ntpV4 && aesSiv && !response.cookies.empty() ? NtsKeVerdict::kComplete
                                                                : NtsKeVerdict::kUnsupported;
        case kNextProtocol:
            // Exactly one, naming the protocols the server agrees to.
            if (protocolSeen || bodyLength % 2 != 0) {
                return NtsKeVerdict::kMalformed;
            }
            protocolSeen = true;
            ntpV4 = Lists(body, bodyLength, kNtsNextProtocolNtpV4);
            break;
        case kError:
            if (bodyLength != 2) {
                return NtsKeVerdict::kMalformed;
            }
            response.errorCode = ReadWord16(body);
            return NtsKeVerdict::kServerError;
        case kWarning:
            break;
        case kAeadAlgorithm:
            if (aeadSeen || bodyLength % 2 != 0) {
                return NtsKeVerdict::kMalformed;
            }
            aeadSeen = true;
            aesSiv = Lists(body, bodyLength, kNtsAeadAesSivCmac256);
            break;
        case kNewCookie:
            if (bodyLength == 0 || bodyLength > kMaxNtsCookieSize) {
                return NtsKeVerdict::kMalformed;
            }
            if (response.cookies.size() < kNtsCookieJarSize) {
                response.cookies.emplace_back(body, body + bodyLength);
            }
            break;
        case kServer:
            if (!response.server.empty() || !IsServerName(body, bodyLength)) {
                return NtsKeVerdict::kMalformed;
            }
            response.server.assign(reinterpret_cast<const char*>(body), bodyLength);
            break;
        case kPort:
            if (bodyLength != 2 || ReadWord16(body) == 0) {
                return NtsKeVerdict::kMalformed;
            }
            response.port = ReadWord16(body);
            break;
        default:
            if (critical) {
                return NtsKeVerdict::kMalformed;
            }
            break;
        }
    }
    return NtsKeVerdict::kIncomplete;
}

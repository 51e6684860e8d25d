#include "clock/sync/NtsOffsetSource.h"

#include <algorithm>

#include "time/NtsPacket.h"
#include "time/SntpClient.h"

namespace {

// Keys are exchanged again after this, whatever the cookies left: a server
// rotates the keys it seals cookies with (chronyd weekly by default) and
// keeps the old ones only a while, so the cookies of an old exchange would
// be refused.
constexpr std::chrono::hours kKeyExchangeLifetime{12};

// One query's seal: its identifier and the cookie it spends.
class NtsSeal final : public CSntpSeal {
public:
    NtsSeal(const NtsKeResult& keys, NtsCookie cookie, std::size_t placeholders)
        : m_keys(keys), m_cookie(std::move(cookie)), m_placeholders(placeholders)
    {
    }

    std::vector<std::uint8_t> Request(const CNtpTime& transmit) override
    {
        std::array<std::uint8_t, kNtsNonceSize> nonce{};
        if (!RandomNonce(m_id.data(), m_id.size()) || !RandomNonce(nonce.data(), nonce.size())) {
            return {};
        }
        return BuildNtsRequest(transmit, m_id, m_cookie, m_placeholders, m_keys.clientToServer,
                               nonce);
    }

    Opened Open(const std::uint8_t* reply, std::size_t length) override
    {
        std::vector<NtsCookie> cookies;
        switch (OpenNtsReply(reply, length, m_id, m_keys.serverToClient, cookies)) {
        case NtsReplyVerdict::kAuthentic:
            m_newCookies = std::move(cookies);
            m_authentic = true;
            return Opened::kAuthentic;
        case NtsReplyVerdict::kNak:
            return Opened::kNak;
        case NtsReplyVerdict::kNotOurs:
        case NtsReplyVerdict::kMalformed:
            return Opened::kStray;
        case NtsReplyVerdict::kNotAuthentic:
            break;
        }
        return Opened::kNotAuthentic;
    }

    std::vector<NtsCookie>& NewCookies() { return m_newCookies; }
    // A reply to this request was authentic, usable or not.
    bool Authentic() const { return m_authentic; }

private:
    const NtsKeResult& m_keys;
    const NtsCookie m_cookie;
    const std::size_t m_placeholders;
    NtsUniqueId m_id{};
    std::vector<NtsCookie> m_newCookies;
    bool m_authentic = false;
};

// A failed key exchange as a query without an answer: a name that does not
// resolve and an abandoned wait as for plain SNTP, the rest as NTS's own.
Measurement FailedExchange(NtsKeFailure failure)
{
    Measurement measured;
    switch (failure) {
    case NtsKeFailure::kNoSuchHost:
        measured.result = Measurement::Result::kNoSuchHost;
        break;
    case NtsKeFailure::kAbandoned:
        measured.result = Measurement::Result::kNoAnswer;
        break;
    case NtsKeFailure::kUntrusted:
        measured.result = Measurement::Result::kNtsUntrusted;
        break;
    case NtsKeFailure::kNameMismatch:
        measured.result = Measurement::Result::kNtsNameMismatch;
        break;
    default:
        measured.result = Measurement::Result::kNtsKeyExchange;
        break;
    }
    return measured;
}

}  // namespace

NtsOffsetSource::NtsOffsetSource(std::string host, std::uint16_t port, std::string trustFile,
                                 std::uint32_t timeoutMilliseconds, CNtpTime (*utcNow)(),
                                 SteadyReadings (*steadyNow)())
    : m_host(std::move(host)),
      m_port(port),
      m_trustFile(std::move(trustFile)),
      m_timeout(timeoutMilliseconds),
      m_utcNow(utcNow),
      m_steadyNow(steadyNow)
{
}

bool NtsOffsetSource::HasKeys() const
{
    return m_keys && !m_cookies.empty()
        && m_steadyNow().sinceBoot - m_exchangedAt < kKeyExchangeLifetime;
}

NtsKeFailure NtsOffsetSource::ExchangeKeys(const std::atomic<bool>& abandon)
{
    m_keys.reset();
    m_cookies.clear();
    ++m_keyExchanges;
    NtsKeResult result = RunNtsKeyExchange(m_host, m_port, m_trustFile, m_timeout, &abandon);
    if (result.failure != NtsKeFailure::kNone) {
        return result.failure;
    }
    m_cookies = std::move(result.response.cookies);
    m_keys = std::move(result);
    m_exchangedAt = m_steadyNow().sinceBoot;
    return NtsKeFailure::kNone;
}

Measurement NtsOffsetSource::Measure(const std::atomic<bool>& abandon)
{
    Measurement measured;
    // A NAK (the server's keys rotated past our cookies) is answered by a
    // new exchange and one query more; but a NAK is not authenticated, and
    // anyone who sees a request can forge one: after one such exchange, a
    // NAK before the next authentic reply is a refusal, not a cause for
    // another.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!HasKeys()) {
            const NtsKeFailure failure = ExchangeKeys(abandon);
            if (failure != NtsKeFailure::kNone) {
                const unsigned sent = measured.packets;
                measured = FailedExchange(failure);
                measured.packets = sent;
                return measured;
            }
        }
        const NtsCookie cookie = std::move(m_cookies.back());
        m_cookies.pop_back();
        // Placeholders ask for as many cookies back as fill the jar again.
        NtsSeal seal(*m_keys, cookie, kNtsCookieJarSize - 1 - m_cookies.size());
        CSntpClient client;
        client.m_timeout = m_timeout;
        client.m_abandon = &abandon;
        client.m_clock = m_utcNow;
        client.m_seal = &seal;
        CSntpResponse response;
        const std::string ntpHost = m_keys->response.server.empty() ? m_host
                                                                     : m_keys->response.server;
        const bool answered = client.Query(ntpHost.c_str(), response, m_keys->response.port);
        // An authentic reply's cookies are kept whatever its leap or
        // stratum says: the next query needs them.
        for (NtsCookie& fresh : seal.NewCookies()) {
            if (m_cookies.size() < kNtsCookieJarSize) {
                m_cookies.push_back(std::move(fresh));
            }
        }
        if (!answered && client.m_failure == CSntpClient::Failure::kKissOfDeath
            && response.referenceId == kNtsNakCode) {
            measured.packets += client.m_sent;
            if (m_rekeyedForNak) {
                measured.result = Measurement::Result::kRefused;
                return measured;
            }
            m_rekeyedForNak = true;
            m_cookies.clear();
            continue;
        }
        const unsigned sentBefore = measured.packets;
        measured = MeasurementOf(answered, client, response);
        measured.packets += sentBefore;
        if (seal.Authentic()) {
            m_rekeyedForNak = false;
        }
        if (answered) {
            measured.authenticated = true;
        } else if (client.m_notAuthentic
                   && (client.m_failure == CSntpClient::Failure::kBadReply
                       || client.m_failure == CSntpClient::Failure::kNoAnswer)) {
            // Replies came, none authentic: not silence.
            measured.result = Measurement::Result::kNtsNotAuthentic;
        }
        return measured;
    }
    // NAKed again at once, by the server or a forger: a refusal.
    measured.result = Measurement::Result::kRefused;
    return measured;
}

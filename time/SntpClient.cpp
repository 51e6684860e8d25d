#include "time/SntpClient.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

#include "SocketApi.h"
#include "time/ServerAddresses.h"
#include "time/UdpSocket.h"

namespace {

// One request in flight: its socket and the stamp it carries.
struct Exchange {
    CUdpSocket socket;
    CNtpTime sent;
};

}  // namespace

bool CSntpClient::AwaitReply(CUdpSocket* const* sockets, std::size_t count,
                             std::chrono::steady_clock::time_point deadline, std::size_t& ready,
                             int& error) const
{
    using std::chrono::milliseconds;
    using std::chrono::steady_clock;
    for (;;) {
        if (m_abandon != nullptr && m_abandon->load()) {
            error = kErrorAbandoned;
            return false;
        }
        const auto left = std::chrono::ceil<milliseconds>(deadline - steady_clock::now()).count();
        if (left <= 0) {
            error = kErrorTimedOut;
            return false;
        }
        // In slices when it may be abandoned, so that the flag is seen.
        const std::uint32_t slice = m_abandon != nullptr
            ? std::min<std::uint32_t>(static_cast<std::uint32_t>(left), kAbandonLatencyMilliseconds)
            : static_cast<std::uint32_t>(left);
        if (!CUdpSocket::WaitAnyReadable(sockets, count, slice, ready)) {
            error = kErrorTimedOut;
            return false;
        }
        if (ready < count) {
            return true;
        }
    }
}

namespace {

bool SameAddress(const SocketAddress& a, const SocketAddress& b)
{
    return a.family == b.family && a.length == b.length
        && std::equal(a.bytes.begin(), a.bytes.begin() + a.length, b.bytes.begin());
}

CSntpClient::Failure FailureOf(int error)
{
    switch (error) {
    case kErrorHostNotFound:
        return CSntpClient::Failure::kNoSuchHost;
    case kErrorUnsynchronized:
        return CSntpClient::Failure::kUnsynchronized;
    case kErrorBadReply:
        return CSntpClient::Failure::kBadReply;
    case kErrorKissOfDeath:
        return CSntpClient::Failure::kKissOfDeath;
    case kErrorAbandoned:
        return CSntpClient::Failure::kAbandoned;
    default:
        return CSntpClient::Failure::kNoAnswer;
    }
}

}  // namespace

bool CSntpClient::Query(const char* host, CSntpResponse& response, std::uint16_t port)
{
    m_sent = 0;
    m_failure = Failure::kNoAnswer;
    std::vector<SocketAddress> addresses;
    if (!ResolveServerWithin(host, port, addresses, m_timeout, m_abandon)) {
        m_failure = FailureOf(LastSocketError());
        return false;
    }
    // A server that told the clock to stop is not asked again; the others
    // of the name still are.
    const auto refused = [this](const SocketAddress& address) {
        return std::any_of(m_refusing.begin(), m_refusing.end(),
                           [&address](const SocketAddress& r) { return SameAddress(r, address); });
    };
    addresses.erase(std::remove_if(addresses.begin(), addresses.end(), refused), addresses.end());
    if (addresses.empty()) {
        response.referenceId = m_refusedCode;
        m_failure = Failure::kKissOfDeath;
        SetLastSocketError(kErrorKissOfDeath);
        return false;
    }

    m_notAuthentic = false;
    // A sealed request holds a cookie of its own: one address is asked.
    if (m_seal != nullptr) {
        addresses.resize(1);
    }
    std::array<Exchange, kMaxServerAddresses> exchanges;
    // The exchanges still waited on, by index into exchanges.
    std::array<std::size_t, kMaxServerAddresses> live{};
    std::size_t liveCount = 0;
    int lastError = 0;
    for (std::size_t i = 0; i < addresses.size() && i < exchanges.size(); ++i) {
        Exchange& exchange = exchanges[i];
        if (!exchange.socket.Create(addresses[i].family)
            || !exchange.socket.Connect(addresses[i])) {
            lastError = LastSocketError();
            exchange.socket.Close();
            continue;
        }
        exchange.sent = m_clock();
        std::vector<std::uint8_t> request;
        if (m_seal != nullptr) {
            request = m_seal->Request(exchange.sent);
        } else {
            const auto plain = BuildSntpRequest(exchange.sent);
            request.assign(plain.begin(), plain.end());
        }
        if (request.empty()) {
            lastError = kErrorBadReply;
            exchange.socket.Close();
            continue;
        }
        if (!exchange.socket.Send(request.data(), request.size())) {
            lastError = LastSocketError();
            exchange.socket.Close();
            continue;
        }
        live[liveCount++] = i;
        ++m_sent;
    }
    // Every socket closed first, so that no close changes the reported error.
    const auto fail = [this, &exchanges](int error) {
        for (Exchange& exchange : exchanges) {
            exchange.socket.Close();
        }
        m_failure = FailureOf(error);
        SetLastSocketError(error);
        return false;
    };
    if (liveCount == 0) {
        return fail(lastError);
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_timeout);
    bool refusedOne = false;
    std::uint32_t kiss = 0;  // the strongest word of the servers that kissed
    bool onlyUnsynchronized = true;  // of the replies refused
    // What replies that all failed the checks say, beside the silence after them.
    const auto refusal = [&refusedOne, &onlyUnsynchronized](int otherwise) {
        if (!refusedOne) {
            return otherwise;
        }
        return onlyUnsynchronized ? kErrorUnsynchronized : kErrorBadReply;
    };
    for (;;) {
        CUdpSocket* waited[kMaxServerAddresses];
        for (std::size_t i = 0; i < liveCount; ++i) {
            waited[i] = &exchanges[live[i]].socket;
        }
        std::size_t ready = 0;
        int error = 0;
        if (!AwaitReply(waited, liveCount, deadline, ready, error)) {
            return fail(error == kErrorTimedOut ? refusal(error) : error);
        }
        const CNtpTime destination = m_clock();
        Exchange& exchange = exchanges[live[ready]];

        // A sealed reply carries cookies: room for them.
        std::vector<std::uint8_t> buffer(m_seal != nullptr ? kSealedReplyBufferSize
                                                           : kSntpReplyBufferSize);
        std::uint8_t* const reply = buffer.data();
        const int received = exchange.socket.Receive(reply, buffer.size());
        if (received == kSocketError) {
            // This address refused (ICMP); the others may still answer.
            lastError = LastSocketError();
            exchange.socket.Close();
            live[ready] = live[--liveCount];
            if (liveCount == 0) {
                return fail(refusal(lastError));
            }
            continue;
        }
        if (m_seal != nullptr) {
            const CSntpSeal::Opened opened =
                m_seal->Open(reply, static_cast<std::size_t>(received));
            if (opened == CSntpSeal::Opened::kStray) {
                continue;
            }
            if (opened == CSntpSeal::Opened::kNak) {
                response.referenceId = kNtsNakCode;
                return fail(kErrorKissOfDeath);
            }
            if (opened == CSntpSeal::Opened::kNotAuthentic) {
                m_notAuthentic = true;
                refusedOne = true;
                onlyUnsynchronized = false;
                continue;
            }
        }
        // An empty datagram is a reply too short to use, refused here.
        SntpReplyVerdict verdict =
            CheckSntpReply(reply, static_cast<std::size_t>(received), exchange.sent, destination);
        if (verdict == SntpReplyVerdict::kAccepted) {
            ReadSntpReply(reply, destination, response);
            m_failure = Failure::kNone;
            return true;
        }
        if (verdict == SntpReplyVerdict::kKissOfDeath) {
            const std::uint32_t code = ReadReferenceId(reply);
            if (IsStopOrSlowDownKiss(code)) {
                // That server's word: it is not waited on, nor (DENY, RSTR)
                // asked again; the name's others may still answer.
                if (IsStopKiss(code)) {
                    m_refusing.push_back(addresses[live[ready]]);
                    m_refusedCode = code;
                }
                if (!IsStopKiss(kiss)) {
                    kiss = code;
                }
                exchange.socket.Close();
                live[ready] = live[--liveCount];
                if (liveCount == 0) {
                    response.referenceId = kiss;
                    return fail(kErrorKissOfDeath);
                }
                continue;
            }
            verdict = SntpReplyVerdict::kUnsynchronized;  // INIT: not ready yet
        }
        refusedOne = true;
        onlyUnsynchronized = onlyUnsynchronized
            && (verdict == SntpReplyVerdict::kUnsynchronized
                || verdict == SntpReplyVerdict::kBadStratum);
    }
}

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
                             Failure& failure) const
{
    using std::chrono::milliseconds;
    using std::chrono::steady_clock;
    for (;;) {
        if (m_abandon != nullptr && m_abandon->load()) {
            failure = Failure::kAbandoned;
            return false;
        }
        const auto left = std::chrono::ceil<milliseconds>(deadline - steady_clock::now()).count();
        if (left <= 0) {
            failure = Failure::kNoAnswer;
            return false;
        }
        // In slices when it may be abandoned, so that the flag is seen.
        const std::uint32_t slice = m_abandon != nullptr
            ? std::min<std::uint32_t>(static_cast<std::uint32_t>(left), kAbandonLatencyMilliseconds)
            : static_cast<std::uint32_t>(left);
        if (!CUdpSocket::WaitAnyReadable(sockets, count, slice, ready)) {
            failure = Failure::kNoAnswer;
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

// How a query ends when its name's lookup did not find the server.
CSntpClient::Failure FailureOf(Lookup lookup)
{
    switch (lookup) {
    case Lookup::kNoSuchHost:
        return CSntpClient::Failure::kNoSuchHost;
    case Lookup::kAbandoned:
        return CSntpClient::Failure::kAbandoned;
    case Lookup::kFound:
    case Lookup::kTimedOut:
        break;
    }
    return CSntpClient::Failure::kNoAnswer;
}

}  // namespace

bool CSntpClient::Query(const char* host, CSntpResponse& response, std::uint16_t port)
{
    m_sent = 0;
    m_failure = Failure::kNoAnswer;
    std::vector<SocketAddress> addresses;
    const Lookup lookup = ResolveServerWithin(host, port, addresses, m_timeout, m_abandon);
    if (lookup != Lookup::kFound) {
        m_failure = FailureOf(lookup);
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
    // Why the query fails should no address be asked: a socket the system
    // refused is no answer.
    Failure unsent = Failure::kNoAnswer;
    for (std::size_t i = 0; i < addresses.size() && i < exchanges.size(); ++i) {
        Exchange& exchange = exchanges[i];
        if (!exchange.socket.Create(addresses[i].family)
            || !exchange.socket.Connect(addresses[i])) {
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
            unsent = Failure::kBadReply;
            exchange.socket.Close();
            continue;
        }
        if (!exchange.socket.Send(request.data(), request.size())) {
            unsent = Failure::kNoAnswer;
            exchange.socket.Close();
            continue;
        }
        live[liveCount++] = i;
        ++m_sent;
    }
    const auto fail = [this, &exchanges](Failure failure) {
        for (Exchange& exchange : exchanges) {
            exchange.socket.Close();
        }
        m_failure = failure;
        return false;
    };
    if (liveCount == 0) {
        return fail(unsent);
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_timeout);
    bool refusedOne = false;
    std::uint32_t kiss = 0;  // the strongest word of the servers that kissed
    bool onlyUnsynchronized = true;  // of the replies refused
    // What replies that all failed the checks say, beside the silence after them.
    const auto refusal = [&refusedOne, &onlyUnsynchronized](Failure otherwise) {
        if (!refusedOne) {
            return otherwise;
        }
        return onlyUnsynchronized ? Failure::kUnsynchronized : Failure::kBadReply;
    };
    for (;;) {
        CUdpSocket* waited[kMaxServerAddresses];
        for (std::size_t i = 0; i < liveCount; ++i) {
            waited[i] = &exchanges[live[i]].socket;
        }
        std::size_t ready = 0;
        Failure failure = Failure::kNoAnswer;
        if (!AwaitReply(waited, liveCount, deadline, ready, failure)) {
            return fail(failure == Failure::kNoAnswer ? refusal(failure) : failure);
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
            exchange.socket.Close();
            live[ready] = live[--liveCount];
            if (liveCount == 0) {
                return fail(refusal(Failure::kNoAnswer));
            }
            continue;
        }
        if (m_seal != nullptr) {
            const CSntpSeal::Opened opened =
                m_seal->Open(reply, static_cast<std::size_t>(received));
            if (opened == CSntpSeal::Opened::kStray) {
                // Not this request's, or not a sealed reply at all: it came
                // from the server's address all the same.
                m_notAuthentic = true;
                continue;
            }
            if (opened == CSntpSeal::Opened::kNak) {
                response.referenceId = kNtsNakCode;
                return fail(Failure::kKissOfDeath);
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
                    return fail(Failure::kKissOfDeath);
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

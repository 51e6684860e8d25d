// CSntpClient: one SNTP exchange with one server over UDP, measuring the
// offset of the local clock from the server's and the round-trip delay.
// The server's name is looked up at each query; when it has several
// addresses (IPv6 and IPv4), up to kMaxServerAddresses are asked at once and
// the first reply that passes the checks is taken.
//
// Query returns false on failure, with m_failure telling why (the thread's
// last-error value is left as the system's calls left it):
//   - kNoAnswer when no reply arrives within m_timeout, the name's lookup
//     takes longer than that, or the socket, the connection or the send
//     fails for every address, or the receive gives an error (an ICMP
//     refusal) on every one;
//   - kNoSuchHost when the host is neither an address nor a name that
//     resolves;
//   - kAbandoned when m_abandon was set while the name or the reply was
//     awaited;
//   - kKissOfDeath once every address asked has answered with a
//     kiss-o'-death that stops or slows the clock (DENY, RSTR, RATE), or
//     every address of the name has told it to stop before, with the code
//     in the response's referenceId (a stop's ahead of a RATE);
//   - kUnsynchronized when replies came within m_timeout and every one said
//     the server is not synchronised yet (leap indicator 3, stratum 16 or
//     more);
//   - kBadReply when replies came within m_timeout but none passed the
//     checks of CheckSntpReply: too short, not from a server, an unknown
//     version, unsynchronised, stratum above 15, no transmit or receive
//     time, not an answer to this request, or server stamps that do not
//     fit the round trip (or a sealed request could not be made).
// A datagram that fails the checks is dropped and the wait goes on, so a
// stray or forged datagram ahead of the real reply does not defeat the query.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

#include "time/ServerAddresses.h"
#include "time/SntpPacket.h"

class CUdpSocket;

// Makes each request and opens each reply of an authenticated query (NTS),
// before the reply's checks read any field of it.
class CSntpSeal {
public:
    enum class Opened {
        kAuthentic,     // the reply's header may be checked
        kStray,         // not an answer to this request: dropped unseen
        kNotAuthentic,  // an answer that is not authentic: refused
        kNak,           // the server cannot open our requests any more
    };
    virtual ~CSntpSeal() = default;
    // The request stamped transmit; empty when none can be made.
    virtual std::vector<std::uint8_t> Request(const CNtpTime& transmit) = 0;
    virtual Opened Open(const std::uint8_t* reply, std::size_t length) = 0;
};

class CSntpClient {
public:
    // Blocks up to m_timeout for the name lookup, if any, and up to
    // m_timeout for the reply.
    bool Query(const char* host, CSntpResponse& response, std::uint16_t port);

    std::uint32_t m_timeout = 5000;  // milliseconds
    // What the last Query sent, and how it ended.
    unsigned m_sent = 0;  // requests, one per address asked
    enum class Failure {
        kNone,
        kNoAnswer,
        kNoSuchHost,
        kUnsynchronized,
        kBadReply,
        kKissOfDeath,
        kAbandoned
    };
    Failure m_failure = Failure::kNone;
    // When given, another thread may set it to end the wait for the reply
    // within kAbandonLatencyMilliseconds.
    const std::atomic<bool>* m_abandon = nullptr;
    // The local clock the exchange is stamped by: the one the offset corrects.
    CNtpTime (*m_clock)() = &CNtpTime::Now;
    // The addresses whose server told the clock to stop asking (DENY,
    // RSTR), never asked again: a query adds those that say so, and when
    // every address of the name is among them, it sends nothing and fails
    // as a kiss-o'-death with the last code in m_refusedCode. A server's
    // kiss ends only the wait for it; another address may still answer.
    std::vector<SocketAddress> m_refusing;
    std::uint32_t m_refusedCode = 0;
    // When given, the query asks the name's first address alone, with the
    // seal's requests, and takes only replies it opens as authentic. A NAK
    // fails it as a kiss-o'-death with the code "NTSN"; m_notAuthentic
    // tells that datagrams came from the server that were not authentic
    // replies to this request (forged, tampered, cut short, replayed,
    // plain).
    CSntpSeal* m_seal = nullptr;
    bool m_notAuthentic = false;

private:
    // Whether one of count sockets became readable before the deadline,
    // with ready its index; false with the failure to report when none did.
    bool AwaitReply(CUdpSocket* const* sockets, std::size_t count,
                    std::chrono::steady_clock::time_point deadline, std::size_t& ready,
                    Failure& failure) const;
};

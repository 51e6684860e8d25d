// A scripted SNTP server on loopback (127.0.0.1 or ::1) for tests and benchmarks: each request
// is answered by a function the test gives, which may also stay silent.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

using Datagram = std::vector<std::uint8_t>;
// Returns the reply to send, or nothing to stay silent.
using SntpResponder = std::function<std::optional<Datagram>(const Datagram& request)>;

// A correct reply to request from a server whose clock runs offsetSeconds
// ahead of ours: LI 0, version 4, mode 4, stratum 2, the request's transmit
// time as originate, and the server's now as receive and transmit time.
Datagram GoodReply(const Datagram& request, double offsetSeconds = 0.0);

class SntpTestServer {
public:
    // Listens on address:port (an IPv4 or IPv6 literal); port 0 picks a free one.
    explicit SntpTestServer(SntpResponder responder, const char* address = "127.0.0.1",
                            std::uint16_t port = 0);
    ~SntpTestServer();
    SntpTestServer(const SntpTestServer&) = delete;
    SntpTestServer& operator=(const SntpTestServer&) = delete;

    std::uint16_t Port() const { return m_port; }
    void SetResponder(SntpResponder responder);
    // Datagrams sent ahead of each reply (or in place of it, when the
    // responder stays silent), each made from the request.
    void SetSentAhead(std::vector<SntpResponder> ahead);
    std::vector<Datagram> Requests() const;

private:
    void Serve();

    int m_socket = -1;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    SntpResponder m_responder;
    std::vector<SntpResponder> m_ahead;
    std::vector<Datagram> m_requests;
    std::thread m_thread;
};

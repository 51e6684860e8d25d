#include "tests/support/SntpTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/support/SntpReplyBuilder.h"
#include "time/NtpTime.h"

Datagram GoodReply(const Datagram& request, double offsetSeconds)
{
    const CNtpTime now = CNtpTime::Now().Plus(offsetSeconds);
    return SntpReply(CNtpTime::FromNetwork(request.data() + 40), now, now, 2);
}

SntpTestServer::SntpTestServer(SntpResponder responder, const char* listenAddress,
                               std::uint16_t port)
    : m_responder(std::move(responder))
{
    // An IPv6 literal has a colon; anything else is IPv4.
    const bool ipv6 = std::strchr(listenAddress, ':') != nullptr;
    sockaddr_storage address{};
    socklen_t length = 0;
    bool parsed = false;
    if (ipv6) {
        auto& address6 = reinterpret_cast<sockaddr_in6&>(address);
        address6.sin6_family = AF_INET6;
        address6.sin6_port = htons(port);
        parsed = inet_pton(AF_INET6, listenAddress, &address6.sin6_addr) == 1;
        length = sizeof address6;
    } else {
        auto& address4 = reinterpret_cast<sockaddr_in&>(address);
        address4.sin_family = AF_INET;
        address4.sin_port = htons(port);
        parsed = inet_pton(AF_INET, listenAddress, &address4.sin_addr) == 1;
        length = sizeof address4;
    }
    m_socket = socket(ipv6 ? AF_INET6 : AF_INET, SOCK_DGRAM, 0);
    if (m_socket < 0 || !parsed
        || bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) != 0
        || getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::perror("SntpTestServer");
        std::abort();
    }
    m_port = ntohs(ipv6 ? reinterpret_cast<sockaddr_in6&>(address).sin6_port
                        : reinterpret_cast<sockaddr_in&>(address).sin_port);
    m_thread = std::thread([this] { Serve(); });
}

SntpTestServer::~SntpTestServer()
{
    m_stop = true;
    m_thread.join();
    close(m_socket);
}

void SntpTestServer::SetResponder(SntpResponder responder)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_responder = std::move(responder);
}

void SntpTestServer::SetSentAhead(std::vector<SntpResponder> ahead)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ahead = std::move(ahead);
}

std::vector<Datagram> SntpTestServer::Requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

void SntpTestServer::Serve()
{
    pollfd waiting{m_socket, POLLIN, 0};
    while (!m_stop) {
        if (poll(&waiting, 1, 20) <= 0) {
            continue;
        }
        Datagram request(512);
        sockaddr_storage client{};
        socklen_t length = sizeof client;
        const ssize_t received = recvfrom(m_socket, request.data(), request.size(), 0,
                                          reinterpret_cast<sockaddr*>(&client), &length);
        if (received < 0) {
            continue;
        }
        request.resize(static_cast<std::size_t>(received));
        SntpResponder responder;
        std::vector<SntpResponder> ahead;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.push_back(request);
            responder = m_responder;
            ahead = m_ahead;
        }
        if (request.size() < 48) {
            continue;
        }
        ahead.push_back(responder);
        for (const SntpResponder& make : ahead) {
            if (const auto reply = make(request)) {
                sendto(m_socket, reply->data(), reply->size(), 0,
                       reinterpret_cast<const sockaddr*>(&client), length);
            }
        }
    }
}

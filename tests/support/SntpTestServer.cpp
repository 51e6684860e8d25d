#include "tests/support/SntpTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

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
    m_socket = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    socklen_t length = sizeof address;
    if (m_socket < 0 || inet_pton(AF_INET, listenAddress, &address.sin_addr) != 1
        || bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) != 0
        || getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::perror("SntpTestServer");
        std::abort();
    }
    m_port = ntohs(address.sin_port);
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
        sockaddr_in client{};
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

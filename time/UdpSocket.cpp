#include "time/UdpSocket.h"

#include <cstring>

#include "SocketApi.h"

namespace {

SocketHandle ToHandle(std::intptr_t socket)
{
    return static_cast<SocketHandle>(socket);
}

BOOL ResolveIPv4(const char* host, in_addr& address)
{
    const auto dotted = inet_addr(host);
    if (dotted != INADDR_NONE) {
        address.s_addr = dotted;
        return TRUE;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr) {
        SetLastSocketError(kErrorHostNotFound);
        return FALSE;
    }
    address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return TRUE;
}

}  // namespace

CUdpSocket::~CUdpSocket()
{
    Close();
}

BOOL CUdpSocket::Create()
{
    const SocketHandle handle = socket(AF_INET, SOCK_DGRAM, 0);
    if (handle == kInvalidSocket) {
        return FALSE;
    }
    m_socket = static_cast<std::intptr_t>(handle);
    return TRUE;
}

BOOL CUdpSocket::Connect(const char* host, std::uint16_t port)
{
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    if (!ResolveIPv4(host, peer.sin_addr)) {
        return FALSE;
    }
    return connect(ToHandle(m_socket), reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0;
}

BOOL CUdpSocket::Send(const void* bytes, std::size_t length)
{
    return send(ToHandle(m_socket), static_cast<const char*>(bytes), static_cast<int>(length), 0)
        != kSocketError;
}

int CUdpSocket::Receive(void* buffer, std::size_t capacity)
{
    const int received = static_cast<int>(
        recv(ToHandle(m_socket), static_cast<char*>(buffer), static_cast<int>(capacity), 0));
    if (received == kSocketError && IsCutDatagram(LastSocketError())) {
        return static_cast<int>(capacity);
    }
    return received;
}

BOOL CUdpSocket::WaitReadable(BOOL& readable, std::uint32_t milliseconds)
{
    // poll's limit is an int: a longer wait is still bounded, by 24 days.
    const int limit = milliseconds > 0x7fffffffu ? 0x7fffffff : static_cast<int>(milliseconds);
    const int ready = WaitReadableHandle(ToHandle(m_socket), limit);
    if (ready < 0) {
        return FALSE;
    }
    readable = ready > 0;
    return TRUE;
}

void CUdpSocket::Close()
{
    if (m_socket != -1) {
        CloseSocketHandle(ToHandle(m_socket));
        m_socket = -1;
    }
}

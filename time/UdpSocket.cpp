#include "time/UdpSocket.h"

#include "SocketApi.h"

namespace {

SocketHandle ToHandle(std::intptr_t socket)
{
    return static_cast<SocketHandle>(socket);
}

}  // namespace

CUdpSocket::~CUdpSocket()
{
    Close();
}

bool CUdpSocket::Create(int family)
{
    const SocketHandle handle = socket(family, SOCK_DGRAM, 0);
    if (handle == kInvalidSocket) {
        return false;
    }
    m_socket = static_cast<std::intptr_t>(handle);
    return true;
}

bool CUdpSocket::Connect(const SocketAddress& peer)
{
    return connect(ToHandle(m_socket), reinterpret_cast<const sockaddr*>(peer.bytes.data()),
                   static_cast<int>(peer.length))
        == 0;
}

bool CUdpSocket::Send(const void* bytes, std::size_t length)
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

void CUdpSocket::Close()
{
    if (m_socket != -1) {
        CloseSocketHandle(ToHandle(m_socket));
        m_socket = -1;
    }
}

bool CUdpSocket::WaitAnyReadable(CUdpSocket* const* sockets, std::size_t count,
                                 std::uint32_t milliseconds, std::size_t& ready)
{
    SocketHandle handles[kMaxServerAddresses];
    if (count > kMaxServerAddresses) {
        count = kMaxServerAddresses;
    }
    for (std::size_t i = 0; i < count; ++i) {
        handles[i] = ToHandle(sockets[i]->m_socket);
    }
    // The platform's limit is an int: a longer wait is still bounded, by 24 days.
    const int limit = milliseconds > 0x7fffffffu ? 0x7fffffff : static_cast<int>(milliseconds);
    const int index = WaitAnyReadableHandle(handles, count, limit);
    if (index < 0) {
        return false;
    }
    ready = static_cast<std::size_t>(index);
    return true;
}

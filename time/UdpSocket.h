// CUdpSocket: one IPv4 or IPv6 datagram socket, closed when the object goes.
// Each call returns true/false and leaves the socket layer's code as the
// thread's last-error value (errno; WSAGetLastError on Windows) on failure.
#pragma once

#include <cstddef>
#include <cstdint>

#include "time/ServerAddresses.h"

class CUdpSocket {
public:
    CUdpSocket() = default;
    ~CUdpSocket();
    CUdpSocket(const CUdpSocket&) = delete;
    CUdpSocket& operator=(const CUdpSocket&) = delete;

    // family: AF_INET or AF_INET6.
    bool Create(int family);
    // Fixes the peer: only its datagrams reach the socket afterwards.
    bool Connect(const SocketAddress& peer);
    bool Send(const void* bytes, std::size_t length);
    // The count received, 0, or -1 on error. A longer datagram is cut to
    // capacity.
    int Receive(void* buffer, std::size_t capacity);
    void Close();

    // Waits up to milliseconds for a datagram on any of count open sockets:
    // true with ready the index of one that is readable, or count when none
    // became readable in time.
    static bool WaitAnyReadable(CUdpSocket* const* sockets, std::size_t count,
                                std::uint32_t milliseconds, std::size_t& ready);

private:
    std::intptr_t m_socket = -1;  // -1: no socket open
};

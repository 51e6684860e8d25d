// CUdpSocket: one IPv4 datagram socket, closed when the object goes. Each
// call returns TRUE/FALSE and leaves the socket layer's code as the thread's
// last-error value (errno; WSAGetLastError on Windows) on failure.
#pragma once

#include <cstddef>
#include <cstdint>

#include "time/SystemTime.h"

class CUdpSocket {
public:
    CUdpSocket() = default;
    ~CUdpSocket();
    CUdpSocket(const CUdpSocket&) = delete;
    CUdpSocket& operator=(const CUdpSocket&) = delete;

    BOOL Create();
    // host: a dotted IPv4 address in any form inet_addr accepts, else a host
    // name whose first IPv4 address is used. Fixes the peer: only its
    // datagrams reach the socket afterwards.
    BOOL Connect(const char* host, std::uint16_t port);
    BOOL Send(const void* bytes, std::size_t length);
    // The count received, 0, or -1 on error. A longer datagram is cut to
    // capacity.
    int Receive(void* buffer, std::size_t capacity);
    // readable: whether a datagram arrived within milliseconds.
    BOOL WaitReadable(BOOL& readable, std::uint32_t milliseconds);
    void Close();

private:
    std::intptr_t m_socket = -1;  // -1: no socket open
};

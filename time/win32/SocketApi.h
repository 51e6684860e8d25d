// Windows Sockets 2 under the names the socket wrapper uses, so that the
// wrapper is the same source on every platform. The last-error value is
// WSAGetLastError's.
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstddef>

using SocketHandle = SOCKET;
constexpr SocketHandle kInvalidSocket = INVALID_SOCKET;
constexpr int kSocketError = SOCKET_ERROR;

inline int CloseSocketHandle(SocketHandle handle) { return closesocket(handle); }
inline int LastSocketError() { return WSAGetLastError(); }
// The index of one of count handles that became readable within
// milliseconds, count when none did, -1 on error. Windows' fd_set is a list
// of handles, so any handle fits.
inline int WaitAnyReadableHandle(const SocketHandle* handles, std::size_t count, int milliseconds)
{
    fd_set readSet;
    FD_ZERO(&readSet);
    for (std::size_t i = 0; i < count && i < FD_SETSIZE; ++i) {
        FD_SET(handles[i], &readSet);
    }
    timeval limit{milliseconds / 1000, (milliseconds % 1000) * 1000};
    const int ready = select(0, &readSet, nullptr, nullptr, &limit);
    if (ready == SOCKET_ERROR) {
        return -1;
    }
    for (std::size_t i = 0; i < count && ready > 0; ++i) {
        if (FD_ISSET(handles[i], &readSet)) {
            return static_cast<int>(i);
        }
    }
    return static_cast<int>(count);
}
// A datagram longer than the buffer fills it and reports WSAEMSGSIZE.
inline bool IsCutDatagram(int error) { return error == WSAEMSGSIZE; }

// Windows Sockets 2 under the names the socket wrapper uses, so that the
// wrapper is the same source on every platform. The last-error value is
// WSAGetLastError's.
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

using SocketHandle = SOCKET;
constexpr SocketHandle kInvalidSocket = INVALID_SOCKET;
constexpr int kSocketError = SOCKET_ERROR;

// The codes the query reports itself.
constexpr int kErrorTimedOut = WSAETIMEDOUT;
constexpr int kErrorHostNotFound = WSAHOST_NOT_FOUND;
constexpr int kErrorBadReply = ERROR_INVALID_DATA;
constexpr int kErrorAbandoned = ERROR_CANCELLED;

inline int CloseSocketHandle(SocketHandle handle) { return closesocket(handle); }
inline int LastSocketError() { return WSAGetLastError(); }
inline void SetLastSocketError(int error) { WSASetLastError(error); }
// 1 when handle became readable within milliseconds, 0 when not, -1 on
// error. Windows' fd_set is a list of handles, so any handle fits.
inline int WaitReadableHandle(SocketHandle handle, int milliseconds)
{
    fd_set readSet;
    FD_ZERO(&readSet);
    FD_SET(handle, &readSet);
    timeval limit{milliseconds / 1000, (milliseconds % 1000) * 1000};
    const int ready = select(0, &readSet, nullptr, nullptr, &limit);
    return ready == SOCKET_ERROR ? -1 : (ready > 0 && FD_ISSET(handle, &readSet) ? 1 : 0);
}
// A datagram longer than the buffer fills it and reports WSAEMSGSIZE.
inline bool IsCutDatagram(int error) { return error == WSAEMSGSIZE; }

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

inline int CloseSocketHandle(SocketHandle handle) { return closesocket(handle); }
inline int LastSocketError() { return WSAGetLastError(); }
inline void SetLastSocketError(int error) { WSASetLastError(error); }
// select ignores its first argument here.
inline int SelectWidth(SocketHandle) { return 0; }
// A datagram longer than the buffer fills it and reports WSAEMSGSIZE.
inline bool IsCutDatagram(int error) { return error == WSAEMSGSIZE; }

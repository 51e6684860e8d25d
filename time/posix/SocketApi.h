// The BSD socket calls under the names the socket wrapper uses, so that the
// wrapper is the same source on every platform. The last-error value is errno.
#pragma once

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

using SocketHandle = int;
constexpr SocketHandle kInvalidSocket = -1;
constexpr int kSocketError = -1;

// The codes the query reports itself.
constexpr int kErrorTimedOut = ETIMEDOUT;
constexpr int kErrorHostNotFound = EHOSTUNREACH;
constexpr int kErrorBadReply = EBADMSG;
constexpr int kErrorAbandoned = ECANCELED;

inline int CloseSocketHandle(SocketHandle handle) { return close(handle); }
inline int LastSocketError() { return errno; }
inline void SetLastSocketError(int error) { errno = error; }
// 1 when handle became readable within milliseconds, 0 when not, -1 on
// error. poll, not select: any descriptor number works.
inline int WaitReadableHandle(SocketHandle handle, int milliseconds)
{
    pollfd watched{handle, POLLIN, 0};
    return poll(&watched, 1, milliseconds);
}
// A datagram longer than the buffer fills it without an error here.
inline bool IsCutDatagram(int) { return false; }

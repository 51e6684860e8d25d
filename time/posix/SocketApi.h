// The BSD socket calls under the names the socket wrapper uses, so that the
// wrapper is the same source on every platform. The last-error value is errno.
#pragma once

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/select.h>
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

inline int CloseSocketHandle(SocketHandle handle) { return close(handle); }
inline int LastSocketError() { return errno; }
inline void SetLastSocketError(int error) { errno = error; }
// select's first argument: one more than the highest descriptor.
inline int SelectWidth(SocketHandle handle) { return handle + 1; }
// A datagram longer than the buffer fills it without an error here.
inline bool IsCutDatagram(int) { return false; }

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
#include <cstddef>

using SocketHandle = int;
constexpr SocketHandle kInvalidSocket = -1;
constexpr int kSocketError = -1;

inline int CloseSocketHandle(SocketHandle handle) { return close(handle); }
inline int LastSocketError() { return errno; }
// The index of one of count handles that became readable within
// milliseconds, count when none did, -1 on error. poll, not select: any
// descriptor number works.
inline int WaitAnyReadableHandle(const SocketHandle* handles, std::size_t count, int milliseconds)
{
    pollfd watched[8];
    if (count > sizeof watched / sizeof watched[0]) {
        count = sizeof watched / sizeof watched[0];
    }
    for (std::size_t i = 0; i < count; ++i) {
        watched[i] = pollfd{handles[i], POLLIN, 0};
    }
    const int ready = poll(watched, static_cast<nfds_t>(count), milliseconds);
    if (ready < 0) {
        return -1;
    }
    for (std::size_t i = 0; i < count && ready > 0; ++i) {
        if (watched[i].revents != 0) {
            return static_cast<int>(i);
        }
    }
    return static_cast<int>(count);
}
// A datagram longer than the buffer fills it without an error here.
inline bool IsCutDatagram(int) { return false; }

// CSntpClient: one SNTP exchange with one server over UDP, measuring the
// offset of the local clock from the server's and the round-trip delay.
//
// Query returns FALSE on failure, with the thread's last-error value (errno;
// WSAGetLastError on Windows) telling why:
//   - the socket layer's code when the socket, the connection or the send
//     fails, or the receive gives 0 or an error;
//   - EHOSTUNREACH (WSAHOST_NOT_FOUND on Windows) when the host is neither a
//     dotted address nor a name that resolves;
//   - ETIMEDOUT (WSAETIMEDOUT, 10060) when no reply arrives within m_timeout;
//   - EBADMSG (ERROR_INVALID_DATA on Windows) when the reply fails the checks
//     of CheckSntpReply: too short, not from a server, an unknown version,
//     unsynchronised, stratum 0 or above 15, no transmit time, or not an
//     answer to this request.
#pragma once

#include <cstdint>

#include "time/SntpPacket.h"
#include "time/SystemTime.h"

class CSntpClient {
public:
    // Blocks for the name lookup, if any, and up to m_timeout for the reply.
    BOOL Query(const char* host, CSntpResponse& response, std::uint16_t port);

    std::uint32_t m_timeout = 5000;  // milliseconds
};

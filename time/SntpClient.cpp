#include "time/SntpClient.h"

#include <algorithm>
#include <chrono>

#include "SocketApi.h"
#include "time/UdpSocket.h"

namespace {

// Closes the socket without letting the close change the reported error.
BOOL FailWith(CUdpSocket& socket, int error)
{
    socket.Close();
    SetLastSocketError(error);
    return FALSE;
}

}  // namespace

BOOL CSntpClient::AwaitReply(CUdpSocket& socket, std::chrono::steady_clock::time_point deadline,
                             int& error) const
{
    using std::chrono::milliseconds;
    using std::chrono::steady_clock;
    for (;;) {
        if (m_abandon != nullptr && m_abandon->load()) {
            error = kErrorAbandoned;
            return FALSE;
        }
        const auto left = std::chrono::ceil<milliseconds>(deadline - steady_clock::now()).count();
        if (left <= 0) {
            error = kErrorTimedOut;
            return FALSE;
        }
        // In slices when it may be abandoned, so that the flag is seen.
        const std::uint32_t slice = m_abandon != nullptr
            ? std::min<std::uint32_t>(static_cast<std::uint32_t>(left), kAbandonLatencyMilliseconds)
            : static_cast<std::uint32_t>(left);
        BOOL readable = FALSE;
        if (!socket.WaitReadable(readable, slice)) {
            error = kErrorTimedOut;
            return FALSE;
        }
        if (readable) {
            return TRUE;
        }
    }
}

BOOL CSntpClient::Query(const char* host, CSntpResponse& response, std::uint16_t port)
{
    CUdpSocket socket;
    if (!socket.Create()) {
        return FALSE;
    }
    if (!socket.Connect(host, port)) {
        return FailWith(socket, LastSocketError());
    }

    const CNtpTime sent = CNtpTime::Now();
    const auto request = BuildSntpRequest(sent);
    if (!socket.Send(request.data(), request.size())) {
        return FailWith(socket, LastSocketError());
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_timeout);
    bool refusedOne = false;
    for (;;) {
        int error = 0;
        if (!AwaitReply(socket, deadline, error)) {
            // Replies that all failed the checks say more than the silence after them.
            return FailWith(socket, refusedOne && error == kErrorTimedOut ? kErrorBadReply : error);
        }
        const CNtpTime destination = CNtpTime::Now();

        std::uint8_t reply[kSntpReplyBufferSize] = {};
        const int received = socket.Receive(reply, sizeof reply);
        if (received == kSocketError) {
            return FailWith(socket, LastSocketError());
        }
        // An empty datagram is a reply too short to use, refused here.
        if (CheckSntpReply(reply, static_cast<std::size_t>(received), sent, destination)
            == SntpReplyVerdict::kAccepted) {
            ReadSntpReply(reply, destination, response);
            return TRUE;
        }
        refusedOne = true;
    }
}

#include "time/SntpClient.h"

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

    BOOL readable = FALSE;
    if (!socket.WaitReadable(readable, m_timeout) || !readable) {
        return FailWith(socket, kErrorTimedOut);
    }
    const CNtpTime destination = CNtpTime::Now();

    std::uint8_t reply[kSntpReplyBufferSize] = {};
    const int received = socket.Receive(reply, sizeof reply);
    if (received == kSocketError) {
        return FailWith(socket, LastSocketError());
    }
    // An empty datagram is a reply too short to use, refused below.
    if (CheckSntpReply(reply, static_cast<std::size_t>(received), sent)
        != SntpReplyVerdict::kAccepted) {
        return FailWith(socket, kErrorBadReply);
    }
    ReadSntpReply(reply, destination, response);
    return TRUE;
}

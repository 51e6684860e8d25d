// Any datagram as a reply to a request whose transmit time is its first
// eight bytes, arriving 10 ms later: the checks never read past it, and an
// accepted reply gives a finite offset within the timestamps' reach and a
// delay no less than nothing, beyond the stamps' resolution.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "time/SntpPacket.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 8) {
        return 0;
    }
    const CNtpTime sent = CNtpTime::FromNetwork(data);
    const std::uint8_t* reply = data + 8;
    const std::size_t length = size - 8;
    const CNtpTime destination = sent.Plus(0.01);
    if (CheckSntpReply(reply, length, sent, destination) != SntpReplyVerdict::kAccepted) {
        return 0;
    }
    CSntpResponse response;
    ReadSntpReply(reply, destination, response);
    const bool sane = std::isfinite(response.offset) && std::isfinite(response.delay)
        && std::fabs(response.offset) <= 4294967296.0
        && response.delay >= -kSntpStampResolutionSeconds
        && response.delay <= 0.01 + kSntpStampResolutionSeconds
        && response.originate == sent && response.stratum >= 1 && response.stratum <= 15
        && response.leap != 3;
    if (!sane) {
        std::abort();
    }
    return 0;
}

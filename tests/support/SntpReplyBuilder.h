// An SNTP reply as a server sends it, for tests on every platform: LI 0,
// version 4, mode 4, the stratum given and the three timestamps.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "time/NtpTime.h"

inline std::vector<std::uint8_t> SntpReply(const CNtpTime& originate, const CNtpTime& receive,
                                           const CNtpTime& transmit, std::uint8_t stratum = 1)
{
    std::vector<std::uint8_t> reply(48, 0);
    reply[0] = 0x24;
    reply[1] = stratum;
    const auto put = [&reply](std::size_t at, const CNtpTime& time) {
        const auto bytes = time.ToNetwork();
        std::copy(bytes.begin(), bytes.end(), reply.begin() + static_cast<std::ptrdiff_t>(at));
    };
    put(24, originate);
    put(32, receive);
    put(40, transmit);
    return reply;
}

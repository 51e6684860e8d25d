/*
 * Picks between the NTS and the SNTP offset source at run time and hands the new object to the
 * caller as its owner; ntsTrust is passed on only when nts is set.
 */
#include "clock/sync/NtsOffsetSource.h"
#include "clock/sync/ServerOffsetSource.h"

std::unique_ptr<OffsetSource> MakeServerOffsetSource(const std::string& host, std::uint16_t port,
                                                     bool nts, const std::string& ntsTrust,
                                                     std::uint32_t limitMilliseconds,
                                                     CNtpTime (*utcNow)())
{
    if (nts) {
        return std::make_unique<NtsOffsetSource>(host, port, ntsTrust, limitMilliseconds, utcNow);
    }
    return std::make_unique<SntpOffsetSource>(host, port, limitMilliseconds, utcNow);
}

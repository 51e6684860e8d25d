/*
 * Makes a plain SNTP source for a server, or none when NTS is asked for, so callers must check for
 * nullptr before use.
 */
#include "clock/sync/ServerOffsetSource.h"

std::unique_ptr<OffsetSource> MakeServerOffsetSource(const std::string& host, std::uint16_t port,
                                                     bool nts, const std::string&,
                                                     std::uint32_t limitMilliseconds,
                                                     CNtpTime (*utcNow)())
{
    if (nts) {
        return nullptr;
    }
    return std::make_unique<SntpOffsetSource>(host, port, limitMilliseconds, utcNow);
}

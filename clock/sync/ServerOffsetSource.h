// The offset source that asks one server: SNTP, or NTS where the build
// speaks it. Which of the two files defines it (ServerOffsetSource.cpp,
// ServerOffsetSourceNts.cpp) is the build's one choice of NTS.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "clock/sync/OffsetSource.h"
#include "time/NtpTime.h"

// ntsTrust: the certificates NTS trusts, empty for the system's. nullptr
// for an NTS server where the build has no NTS: it is never asked in the
// plain.
std::unique_ptr<OffsetSource> MakeServerOffsetSource(const std::string& host, std::uint16_t port,
                                                     bool nts, const std::string& ntsTrust,
                                                     std::uint32_t limitMilliseconds,
                                                     CNtpTime (*utcNow)());

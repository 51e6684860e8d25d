// Where the clock's offset comes from: the time server through SNTP, or a
// script in the tests. The window asks it at start-up and every hour.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "time/SystemTime.h"

class OffsetSource {
public:
    virtual ~OffsetSource() = default;
    // Asks once and blocks until the answer or the failure: TRUE with
    // offset (seconds to add to the system clock to get the server's) set,
    // or FALSE. Called on another thread, it returns FALSE soon after
    // abandon becomes true.
    virtual BOOL Measure(double& offset, const std::atomic<bool>& abandon) = 0;
};

// One SNTP query of host:port per measurement.
class SntpOffsetSource final : public OffsetSource {
public:
    SntpOffsetSource(std::string host, std::uint16_t port);
    BOOL Measure(double& offset, const std::atomic<bool>& abandon) override;

private:
    const std::string m_host;
    const std::uint16_t m_port;
};

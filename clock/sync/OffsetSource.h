// Where the clock's offset comes from: the time server through SNTP, or a
// script in the tests. The window's syncs ask it, a burst of queries each.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "clock/sync/Measurement.h"
#include "time/ServerAddresses.h"

class CSntpClient;
struct CSntpResponse;

// What one query told: its answer, or why it had none (the client's
// failure, and the response's kiss code), with the requests it sent.
Measurement MeasurementOf(bool answered, const CSntpClient& client,
                          const CSntpResponse& response);

class OffsetSource {
public:
    virtual ~OffsetSource() = default;
    // Asks once and blocks until the answer or the failure. Called on
    // another thread, it returns soon after abandon becomes true.
    virtual Measurement Measure(const std::atomic<bool>& abandon) = 0;
};

// One SNTP query of host:port per measurement, each waiting up to
// timeoutMilliseconds for the reply, the offset being that of utcNow.
class SntpOffsetSource final : public OffsetSource {
public:
    SntpOffsetSource(std::string host, std::uint16_t port, std::uint32_t timeoutMilliseconds,
                     CNtpTime (*utcNow)() = &CNtpTime::Now);
    Measurement Measure(const std::atomic<bool>& abandon) override;

private:
    // The name's addresses that told the clock to stop: never asked again.
    std::vector<SocketAddress> m_refusing;
    std::uint32_t m_refusedCode = 0;
    const std::string m_host;
    const std::uint16_t m_port;
    const std::uint32_t m_timeout;
    CNtpTime (*const m_utcNow)();
};

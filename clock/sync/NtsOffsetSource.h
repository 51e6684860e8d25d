// A time server asked with Network Time Security: a key exchange for keys
// and cookies, then NTP requests each with a cookie, sealed, and replies
// taken only when authentic. A source that cannot authenticate gives no
// time, and says why; it never falls back to plain SNTP.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "clock/sync/OffsetSource.h"
#include "time/NtsKeyExchange.h"
#include "time/SteadyClock.h"

class NtsOffsetSource final : public OffsetSource {
public:
    // host:port: the key exchange's server; trustFile: the certificates to
    // trust, empty for the system's. Each step waits up to timeoutMilliseconds.
    // steadyNow: the clocks the keys' lifetime is counted on.
    NtsOffsetSource(std::string host, std::uint16_t port, std::string trustFile,
                    std::uint32_t timeoutMilliseconds, CNtpTime (*utcNow)() = &CNtpTime::Now,
                    SteadyReadings (*steadyNow)() = &ReadSteadyClocks);
    Measurement Measure(const std::atomic<bool>& abandon) override;

    // The key exchanges it ran, failed ones included.
    unsigned KeyExchanges() const { return m_keyExchanges; }

private:
    // Keys and cookies from a new key exchange; why, when it failed.
    NtsKeFailure ExchangeKeys(const std::atomic<bool>& abandon);
    bool HasKeys() const;

    const std::string m_host;
    const std::uint16_t m_port;
    const std::string m_trustFile;
    const std::uint32_t m_timeout;
    CNtpTime (*const m_utcNow)();
    SteadyReadings (*const m_steadyNow)();
    std::optional<NtsKeResult> m_keys;  // the keys and where to send NTP
    std::vector<NtsCookie> m_cookies;   // the jar, the newest last
    std::chrono::nanoseconds m_exchangedAt{0};  // on the boot-time clock
    unsigned m_keyExchanges = 0;
    // A NAK brought the last key exchange, and no authentic reply came since.
    bool m_rekeyedForNak = false;
};

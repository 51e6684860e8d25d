// One NTS key exchange (RFC 8915, 4): TLS 1.3 to the server's key exchange
// port with ALPN "ntske/1", its certificate checked against the system's
// trust store or a file of trusted certificates and against the host's
// name, then the records and the keys the TLS session exports.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "time/NtsCipher.h"
#include "time/NtsKeRecords.h"

enum class NtsKeFailure {
    kNone,
    kNoSuchHost,     // the name does not resolve
    kNoConnection,   // no TCP connection, or it broke
    kUntrusted,      // the certificate is not signed by one trusted
    kNameMismatch,   // the certificate is trusted but names another host
    kHandshake,      // TLS failed otherwise (no TLS 1.3, no ntske/1, ...)
    kRefused,        // the records: malformed, an error, no NTPv4 or AES-SIV
    kTimedOut,       // within the time limit nothing of the above ended it
    kAbandoned,
};

struct NtsKeResult {
    NtsKeFailure failure = NtsKeFailure::kNoConnection;
    NtsKey clientToServer{};
    NtsKey serverToClient{};
    NtsKeResponse response;
};

// trustFile: PEM certificates to trust instead of the system's; empty for
// the system's. Returns within milliseconds, or within kAbandonLatencyMilliseconds of abandon.
NtsKeResult RunNtsKeyExchange(const std::string& host, std::uint16_t port,
                              const std::string& trustFile, std::uint32_t milliseconds,
                              const std::atomic<bool>* abandon);

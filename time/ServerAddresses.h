// The addresses one time-server query goes to: the host looked up afresh at
// each query, so that a server whose address moves is followed, within the
// query's time limit.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "time/AbandonLatency.h"


// One socket address (sockaddr_in or sockaddr_in6), kept as bytes so that
// this header needs no socket headers.
struct SocketAddress {
    std::array<std::uint8_t, 128> bytes{};
    std::uint32_t length = 0;
    int family = 0;  // AF_INET or AF_INET6
};

// At most this many addresses of one name are asked at once.
constexpr std::size_t kMaxServerAddresses = 4;

// How a lookup of a server's name ended.
enum class Lookup {
    kFound,       // the addresses are given
    kNoSuchHost,  // the name is no address and resolves to none
    kTimedOut,    // its time was up first
    kAbandoned,   // abandon was set first
};

// host: a dotted IPv4 address in any form inet_addr accepts, an IPv6
// literal (without brackets), or a name. A name's IPv6 and IPv4 addresses
// are both taken, the first of each family ahead of the rest. kFound or
// kNoSuchHost.
Lookup ResolveServer(const char* host, std::uint16_t port, std::vector<SocketAddress>& addresses);

// The address as numeric text ("192.0.2.1", "2001:db8::1"), without its
// port; empty when it cannot be told.
std::string AddressText(const SocketAddress& address);

// The same with a time limit: a name is looked up on a thread of its own,
// left to finish alone when the lookup takes longer than milliseconds
// (kTimedOut) or abandon, when given, becomes true (kAbandoned, within
// kAbandonLatencyMilliseconds). Addresses are taken at once.
Lookup ResolveServerWithin(const char* host, std::uint16_t port,
                         std::vector<SocketAddress>& addresses, std::uint32_t milliseconds,
                         const std::atomic<bool>* abandon);

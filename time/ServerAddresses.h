// The addresses one time-server query goes to: the host looked up afresh at
// each query, so that a server whose address moves is followed.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "time/SystemTime.h"

// One socket address (sockaddr_in or sockaddr_in6), kept as bytes so that
// this header needs no socket headers.
struct SocketAddress {
    std::array<std::uint8_t, 128> bytes{};
    std::uint32_t length = 0;
    int family = 0;  // AF_INET or AF_INET6
};

// At most this many addresses of one name are asked at once.
constexpr std::size_t kMaxServerAddresses = 4;

// host: a dotted IPv4 address in any form inet_addr accepts, an IPv6
// literal (without brackets), or a name. A name's IPv6 and IPv4 addresses
// are both taken, the first of each family ahead of the rest. FALSE with
// kErrorHostNotFound as the last-error value when nothing is found.
BOOL ResolveServer(const char* host, std::uint16_t port, std::vector<SocketAddress>& addresses);

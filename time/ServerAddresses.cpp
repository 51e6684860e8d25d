#include "time/ServerAddresses.h"

#include <cstring>
#include <string>

#include "SocketApi.h"

namespace {

SocketAddress Stored(const void* address, std::size_t length, int family)
{
    SocketAddress stored;
    std::memcpy(stored.bytes.data(), address, length);
    stored.length = static_cast<std::uint32_t>(length);
    stored.family = family;
    return stored;
}

// The first address of each family first: a network that reaches only one
// of them still gets an answer when the list is cut.
void Order(std::vector<SocketAddress>& addresses)
{
    std::vector<SocketAddress> ordered;
    std::vector<SocketAddress> rest;
    bool seen4 = false;
    bool seen6 = false;
    for (const SocketAddress& address : addresses) {
        bool& seen = address.family == AF_INET ? seen4 : seen6;
        (seen ? rest : ordered).push_back(address);
        seen = true;
    }
    ordered.insert(ordered.end(), rest.begin(), rest.end());
    if (ordered.size() > kMaxServerAddresses) {
        ordered.resize(kMaxServerAddresses);
    }
    addresses.swap(ordered);
}

}  // namespace

BOOL ResolveServer(const char* host, std::uint16_t port, std::vector<SocketAddress>& addresses)
{
    addresses.clear();
    // inet_addr first: its short forms ("127.1") are not every getaddrinfo's.
    const auto dotted = inet_addr(host);
    if (dotted != INADDR_NONE) {
        sockaddr_in peer{};
        peer.sin_family = AF_INET;
        peer.sin_port = htons(port);
        peer.sin_addr.s_addr = dotted;
        addresses.push_back(Stored(&peer, sizeof peer, AF_INET));
        return TRUE;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_protocol = IPPROTO_UDP;
    hints.ai_flags = AI_NUMERICSERV;
    const std::string service = std::to_string(port);
    addrinfo* found = nullptr;
    if (getaddrinfo(host, service.c_str(), &hints, &found) != 0) {
        SetLastSocketError(kErrorHostNotFound);
        return FALSE;
    }
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        if ((entry->ai_family == AF_INET || entry->ai_family == AF_INET6)
            && entry->ai_addrlen <= sizeof(SocketAddress::bytes)) {
            addresses.push_back(Stored(entry->ai_addr, entry->ai_addrlen, entry->ai_family));
        }
    }
    freeaddrinfo(found);
    if (addresses.empty()) {
        SetLastSocketError(kErrorHostNotFound);
        return FALSE;
    }
    Order(addresses);
    return TRUE;
}

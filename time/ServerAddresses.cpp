#include "time/ServerAddresses.h"

#include <cstring>

#include "SocketApi.h"

namespace {

template <typename Address>
SocketAddress FromSockaddr(const Address& address, int family)
{
    static_assert(sizeof(Address) <= sizeof(SocketAddress::bytes), "fits");
    SocketAddress stored;
    std::memcpy(stored.bytes.data(), &address, sizeof address);
    stored.length = sizeof address;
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
        addresses.push_back(FromSockaddr(peer, AF_INET));
        return TRUE;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_protocol = IPPROTO_UDP;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0) {
        SetLastSocketError(kErrorHostNotFound);
        return FALSE;
    }
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET && entry->ai_addrlen >= sizeof(sockaddr_in)) {
            sockaddr_in peer;
            std::memcpy(&peer, entry->ai_addr, sizeof peer);
            peer.sin_port = htons(port);
            addresses.push_back(FromSockaddr(peer, AF_INET));
        } else if (entry->ai_family == AF_INET6 && entry->ai_addrlen >= sizeof(sockaddr_in6)) {
            sockaddr_in6 peer;
            std::memcpy(&peer, entry->ai_addr, sizeof peer);
            peer.sin6_port = htons(port);
            addresses.push_back(FromSockaddr(peer, AF_INET6));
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

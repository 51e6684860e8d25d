#include "time/ServerAddresses.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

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

Lookup ResolveServer(const char* host, std::uint16_t port, std::vector<SocketAddress>& addresses)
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
        return Lookup::kFound;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_protocol = IPPROTO_UDP;
    hints.ai_flags = AI_NUMERICSERV;
    const std::string service = std::to_string(port);
    addrinfo* found = nullptr;
    if (getaddrinfo(host, service.c_str(), &hints, &found) != 0) {
        return Lookup::kNoSuchHost;
    }
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        if ((entry->ai_family == AF_INET || entry->ai_family == AF_INET6)
            && entry->ai_addrlen <= sizeof(SocketAddress::bytes)) {
            addresses.push_back(Stored(entry->ai_addr, entry->ai_addrlen, entry->ai_family));
        }
    }
    freeaddrinfo(found);
    if (addresses.empty()) {
        return Lookup::kNoSuchHost;
    }
    Order(addresses);
    return Lookup::kFound;
}

std::string AddressText(const SocketAddress& address)
{
    char text[NI_MAXHOST] = {};
    if (getnameinfo(reinterpret_cast<const sockaddr*>(address.bytes.data()),
                    static_cast<socklen_t>(address.length), text, sizeof text, nullptr, 0,
                    NI_NUMERICHOST)
        != 0) {
        return std::string();
    }
    return text;
}

namespace {

// What a lookup's thread hands back; shared, since the thread may outlive
// the wait.
struct PendingLookup {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    Lookup result = Lookup::kNoSuchHost;
    std::vector<SocketAddress> addresses;
};

// A literal needs no lookup and cannot block.
bool IsAddressLiteral(const char* host)
{
    if (inet_addr(host) != INADDR_NONE) {
        return true;
    }
    in6_addr ipv6{};
    return inet_pton(AF_INET6, host, &ipv6) == 1;
}

}  // namespace

Lookup ResolveServerWithin(const char* host, std::uint16_t port,
                         std::vector<SocketAddress>& addresses, std::uint32_t milliseconds,
                         const std::atomic<bool>* abandon)
{
    if (IsAddressLiteral(host)) {
        return ResolveServer(host, port, addresses);
    }
    addresses.clear();
    const auto lookup = std::make_shared<PendingLookup>();
    std::thread([lookup, name = std::string(host), port] {
        std::vector<SocketAddress> found;
        const Lookup result = ResolveServer(name.c_str(), port, found);
        const std::lock_guard<std::mutex> lock(lookup->mutex);
        lookup->result = result;
        lookup->addresses = std::move(found);
        lookup->finished = true;
        lookup->done.notify_all();
    }).detach();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    std::unique_lock<std::mutex> lock(lookup->mutex);
    for (;;) {
        if (lookup->finished) {
            addresses = std::move(lookup->addresses);
            return lookup->result;
        }
        if (abandon != nullptr && abandon->load()) {
            return Lookup::kAbandoned;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            return Lookup::kTimedOut;
        }
        // In slices, so that abandon is seen.
        lookup->done.wait_for(lock, std::min<std::chrono::steady_clock::duration>(
                                        deadline - now, std::chrono::milliseconds(kAbandonLatencyMilliseconds)));
    }
}

// A link that is not loopback, for bench/sync_accuracy.py: datagrams to
// LISTEN_ADDRESS:PORT go on to the server, its replies back to their
// client, each after its own direction's delay (or never, if dropped) as
// the named profile draws them. Prints "ready" once listening; at the end
// of its standard input prints the datagrams clients sent and how late
// after its due time a datagram left (median, p95 and largest, in us), and
// ends.
//
//   link_relay PROFILE LISTEN_ADDRESS PORT SERVER_ADDRESS SERVER_PORT SEED
//
// Profiles, one direction's delay: "symmetric jitter" 10 ms + Exp(2 ms);
// "fixed asymmetry" 15 ms out, 5 ms back; "heavy tail" 10 ms + 1 ms Pareto
// (shape 1.2), at most 1 s more; "5 % loss" 10 ms + Exp(1 ms) with 5 % of
// each direction's datagrams dropped; "home" 12 ms + Exp(2 ms), at most
// 30 ms more. Each datagram leaves within microseconds of its due time (the
// last millisecond before it is waited for awake), so the relay's own delay
// adds little to the profile's.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <queue>
#include <random>
#include <string>
#include <vector>

namespace {

// A descriptor closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    Descriptor(Descriptor&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    Descriptor& operator=(Descriptor&&) = delete;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

struct Profile {
    std::function<double(std::mt19937_64&, bool outward)> delay;
    double loss = 0.0;
};

std::optional<Profile> ProfileNamed(const std::string& name)
{
    using Random = std::mt19937_64;
    const auto exponential = [](double base, double mean, double cap) {
        return [=](Random& random, bool) {
            return base + std::min(std::exponential_distribution<double>(1.0 / mean)(random), cap);
        };
    };
    if (name == "symmetric jitter") {
        return Profile{exponential(0.010, 0.002, HUGE_VAL)};
    }
    if (name == "fixed asymmetry") {
        return Profile{[](Random&, bool outward) { return outward ? 0.015 : 0.005; }};
    }
    if (name == "heavy tail") {
        return Profile{[](Random& random, bool) {
            const double uniform = 1.0 - std::uniform_real_distribution<double>(0.0, 1.0)(random);
            return 0.010 + std::min(0.001 * std::pow(uniform, -1.0 / 1.2), 1.0);
        }};
    }
    if (name == "5 % loss") {
        return Profile{exponential(0.010, 0.001, HUGE_VAL), 0.05};
    }
    if (name == "home") {
        return Profile{exponential(0.012, 0.002, 0.030)};
    }
    return std::nullopt;
}

using Nanoseconds = long long;
constexpr Nanoseconds kAwakeBefore = 1000000;
constexpr Nanoseconds kForgetAfter = 10000000000LL;  // the longest delay is about 1 s

Nanoseconds Now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

timespec SpanOf(Nanoseconds span)
{
    return {static_cast<time_t>(span / 1000000000LL), static_cast<long>(span % 1000000000LL)};
}

sockaddr_in Address(const char* address, const char* port)
{
    sockaddr_in result{};
    result.sin_family = AF_INET;
    result.sin_port = htons(static_cast<std::uint16_t>(std::atoi(port)));
    inet_pton(AF_INET, address, &result.sin_addr);
    return result;
}

// The client's address as a key.
std::uint64_t KeyOf(const sockaddr_in& address)
{
    return (static_cast<std::uint64_t>(address.sin_addr.s_addr) << 16) | address.sin_port;
}

struct Due {
    Nanoseconds at;
    unsigned long sequence;
    int socket;
    sockaddr_in to;
    std::vector<unsigned char> data;
    bool operator>(const Due& other) const
    {
        return at != other.at ? at > other.at : sequence > other.sequence;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 7) {
        std::fprintf(stderr, "usage: %s PROFILE LISTEN_ADDRESS PORT SERVER_ADDRESS SERVER_PORT SEED\n",
                     argv[0]);
        return 2;
    }
    const std::optional<Profile> profile = ProfileNamed(argv[1]);
    if (!profile) {
        std::fprintf(stderr, "%s: no profile named \"%s\"\n", argv[0], argv[1]);
        return 2;
    }
    std::mt19937_64 random(std::strtoull(argv[6], nullptr, 10));
    std::bernoulli_distribution dropped(profile->loss);

    const Descriptor listening(socket(AF_INET, SOCK_DGRAM, 0));
    const sockaddr_in listenAddress = Address(argv[2], argv[3]);
    if (bind(listening.Get(), reinterpret_cast<const sockaddr*>(&listenAddress),
             sizeof listenAddress) != 0) {
        std::perror("bind");
        return 1;
    }
    const sockaddr_in server = Address(argv[4], argv[5]);
    // Each client's socket towards the server. A client asks from a new port
    // each query; a socket idle for kForgetAfter is closed, so that the
    // sockets watched stay few (no datagram is held that long).
    struct Upstream {
        Descriptor socket;
        sockaddr_in client;
        Nanoseconds used;
    };
    std::map<std::uint64_t, Upstream> upstream;  // by client
    std::map<int, std::uint64_t> clientOf;       // by upstream socket
    Nanoseconds forgotten = Now();
    std::priority_queue<Due, std::vector<Due>, std::greater<>> queue;
    unsigned long sequence = 0;
    unsigned long sent = 0;
    std::vector<Nanoseconds> lateness;
    std::printf("ready\n");
    std::fflush(stdout);

    const auto later = [&](int socket, const sockaddr_in& to, const unsigned char* data,
                           ssize_t length, bool outward) {
        if (dropped(random)) {
            return;
        }
        const auto delay = static_cast<Nanoseconds>(profile->delay(random, outward) * 1e9);
        queue.push(Due{Now() + delay, sequence++, socket, to, {data, data + length}});
    };
    for (;;) {
        std::vector<pollfd> watched{{STDIN_FILENO, POLLIN, 0}, {listening.Get(), POLLIN, 0}};
        if (Now() - forgotten > kForgetAfter) {
            forgotten = Now();
            for (auto it = upstream.begin(); it != upstream.end();) {
                if (forgotten - it->second.used > kForgetAfter) {
                    clientOf.erase(it->second.socket.Get());
                    it = upstream.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (const auto& [socket, client] : clientOf) {
            watched.push_back({socket, POLLIN, 0});
        }
        // Asleep until shortly before the next datagram is due, then awake:
        // a sleeping wait here ends a few hundred microseconds late.
        std::optional<timespec> wait;
        if (!queue.empty()) {
            wait = SpanOf(std::max(0LL, queue.top().at - kAwakeBefore - Now()));
        }
        ppoll(watched.data(), watched.size(), wait ? &*wait : nullptr, nullptr);
        if (watched[0].revents != 0) {
            char rest[256];
            if (read(STDIN_FILENO, rest, sizeof rest) <= 0) {
                break;
            }
        }
        for (std::size_t i = 1; i < watched.size(); ++i) {
            if ((watched[i].revents & POLLIN) == 0) {
                continue;
            }
            unsigned char data[2048];
            sockaddr_in from{};
            socklen_t fromLength = sizeof from;
            const ssize_t length = recvfrom(watched[i].fd, data, sizeof data, 0,
                                            reinterpret_cast<sockaddr*>(&from), &fromLength);
            if (length < 0) {
                continue;
            }
            if (watched[i].fd == listening.Get()) {
                ++sent;
                auto found = upstream.find(KeyOf(from));
                if (found == upstream.end()) {
                    Descriptor towardsServer(socket(AF_INET, SOCK_DGRAM, 0));
                    clientOf[towardsServer.Get()] = KeyOf(from);
                    found = upstream.emplace(KeyOf(from),
                                             Upstream{std::move(towardsServer), from, 0}).first;
                }
                found->second.used = Now();
                later(found->second.socket.Get(), server, data, length, true);
            } else {
                Upstream& way = upstream.at(clientOf.at(watched[i].fd));
                way.used = Now();
                later(listening.Get(), way.client, data, length, false);
            }
        }
        for (Nanoseconds now = Now(); !queue.empty() && queue.top().at <= now; now = Now()) {
            const Due& due = queue.top();
            sendto(due.socket, due.data.data(), due.data.size(), 0,
                   reinterpret_cast<const sockaddr*>(&due.to), sizeof due.to);
            lateness.push_back(now - due.at);
            queue.pop();
        }
    }
    std::sort(lateness.begin(), lateness.end());
    const auto at = [&lateness](std::size_t percent) {
        return lateness.empty() ? 0.0 : lateness[lateness.size() * percent / 100] / 1e3;
    };
    std::printf("%lu %.0f %.0f %.0f\n", sent, at(50), at(95),
                lateness.empty() ? 0.0 : lateness.back() / 1e3);
    return 0;
}

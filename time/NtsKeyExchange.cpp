#include "time/NtsKeyExchange.h"

#include <arpa/inet.h>
#include <gnutls/gnutls.h>
#include <gnutls/x509.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <vector>

#include "time/GnutlsOwned.h"
#include "time/ServerAddresses.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr char kAlpn[] = "ntske/1";
constexpr char kExporterLabel[] = "EXPORTER-network-time-security";

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

using Credentials =
    GnutlsOwned<gnutls_certificate_credentials_t, gnutls_certificate_free_credentials>;
using Session = GnutlsOwned<gnutls_session_t, gnutls_deinit>;

// Waits for events on fd until deadline, in slices so that abandon is seen.
NtsKeFailure Await(int fd, short events, Clock::time_point deadline,
                   const std::atomic<bool>* abandon)
{
    for (;;) {
        if (abandon != nullptr && abandon->load()) {
            return NtsKeFailure::kAbandoned;
        }
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            return NtsKeFailure::kTimedOut;
        }
        pollfd watched{fd, events, 0};
        const int ready = poll(&watched, 1,
                               static_cast<int>(std::min<long long>(left, kAbandonLatencyMilliseconds)));
        if (ready > 0) {
            return NtsKeFailure::kNone;
        }
        if (ready < 0 && errno != EINTR) {
            return NtsKeFailure::kNoConnection;
        }
    }
}

NtsKeFailure Connect(const SocketAddress& address, int& out, Clock::time_point deadline,
                     const std::atomic<bool>* abandon)
{
    const int fd = socket(address.family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return NtsKeFailure::kNoConnection;
    }
    out = fd;
    if (connect(fd, reinterpret_cast<const sockaddr*>(address.bytes.data()), address.length) == 0) {
        return NtsKeFailure::kNone;
    }
    if (errno != EINPROGRESS) {
        return NtsKeFailure::kNoConnection;
    }
    const NtsKeFailure waited = Await(fd, POLLOUT, deadline, abandon);
    if (waited != NtsKeFailure::kNone) {
        return waited;
    }
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
        return NtsKeFailure::kNoConnection;
    }
    return NtsKeFailure::kNone;
}

bool IsAddress(const std::string& host)
{
    std::array<std::uint8_t, 16> bytes{};
    return inet_pton(AF_INET, host.c_str(), bytes.data()) == 1
        || inet_pton(AF_INET6, host.c_str(), bytes.data()) == 1;
}

// Repeats call while the session would block, waiting for its socket.
template <typename Call>
int Drive(gnutls_session_t session, int fd, Clock::time_point deadline,
          const std::atomic<bool>* abandon, NtsKeFailure& failure, Call call)
{
    for (;;) {
        const int result = call();
        if (result != GNUTLS_E_AGAIN && result != GNUTLS_E_INTERRUPTED) {
            return result;
        }
        const short events = gnutls_record_get_direction(session) == 1 ? POLLOUT : POLLIN;
        failure = Await(fd, events, deadline, abandon);
        if (failure != NtsKeFailure::kNone) {
            return result;
        }
    }
}

bool ExportKey(gnutls_session_t session, std::uint8_t direction, NtsKey& key)
{
    const std::uint8_t context[5] = {kNtsNextProtocolNtpV4 >> 8, kNtsNextProtocolNtpV4 & 0xFF,
                                     kNtsAeadAesSivCmac256 >> 8, kNtsAeadAesSivCmac256 & 0xFF,
                                     direction};
    return gnutls_prf_rfc5705(session, sizeof kExporterLabel - 1, kExporterLabel, sizeof context,
                              reinterpret_cast<const char*>(context), key.size(),
                              reinterpret_cast<char*>(key.data()))
        == 0;
}

NtsKeFailure Exchange(const std::string& host, int fd, const std::string& trustFile,
                      Clock::time_point deadline, const std::atomic<bool>* abandon,
                      NtsKeResult& result)
{
    const auto credentials = MadeByGnutls<Credentials>(gnutls_certificate_allocate_credentials);
    const auto session = MadeByGnutls<Session>(gnutls_init, GNUTLS_CLIENT | GNUTLS_NONBLOCK);
    if (!credentials || !session) {
        return NtsKeFailure::kHandshake;
    }
    const int trusted =
        trustFile.empty()
            ? gnutls_certificate_set_x509_system_trust(credentials.get())
            : gnutls_certificate_set_x509_trust_file(credentials.get(), trustFile.c_str(),
                                                     GNUTLS_X509_FMT_PEM);
    if (trusted <= 0) {
        return NtsKeFailure::kUntrusted;
    }
    gnutls_session_t tls = session.get();
    const gnutls_datum_t alpn{reinterpret_cast<unsigned char*>(const_cast<char*>(kAlpn)),
                              static_cast<unsigned>(sizeof kAlpn - 1)};
    if (gnutls_priority_set_direct(tls, "NORMAL:-VERS-ALL:+VERS-TLS1.3", nullptr) < 0
        || gnutls_credentials_set(tls, GNUTLS_CRD_CERTIFICATE, credentials.get()) < 0
        || gnutls_alpn_set_protocols(tls, &alpn, 1, GNUTLS_ALPN_MANDATORY) < 0) {
        return NtsKeFailure::kHandshake;
    }
    if (!IsAddress(host)) {
        gnutls_server_name_set(tls, GNUTLS_NAME_DNS, host.data(), host.size());
    }
    // The certificate must chain to one trusted and name the host.
    gnutls_session_set_verify_cert(tls, host.c_str(), 0);
    gnutls_transport_set_int(tls, fd);

    NtsKeFailure failure = NtsKeFailure::kNone;
    const int handshake =
        Drive(tls, fd, deadline, abandon, failure, [tls] { return gnutls_handshake(tls); });
    if (failure != NtsKeFailure::kNone) {
        return failure;
    }
    if (handshake == GNUTLS_E_CERTIFICATE_VERIFICATION_ERROR) {
        const unsigned status = gnutls_session_get_verify_cert_status(tls);
        return (status & GNUTLS_CERT_UNEXPECTED_OWNER) != 0
                && (status & GNUTLS_CERT_SIGNER_NOT_FOUND) == 0
            ? NtsKeFailure::kNameMismatch
            : NtsKeFailure::kUntrusted;
    }
    gnutls_datum_t selected{};
    if (handshake < 0 || gnutls_alpn_get_selected_protocol(tls, &selected) < 0
        || selected.size != sizeof kAlpn - 1 || std::memcmp(selected.data, kAlpn, selected.size) != 0) {
        return NtsKeFailure::kHandshake;
    }

    const std::vector<std::uint8_t> request = BuildNtsKeRequest();
    std::size_t sent = 0;
    while (sent < request.size()) {
        const ssize_t wrote = Drive(tls, fd, deadline, abandon, failure, [&] {
            return static_cast<int>(
                gnutls_record_send(tls, request.data() + sent, request.size() - sent));
        });
        if (failure != NtsKeFailure::kNone) {
            return failure;
        }
        if (wrote <= 0) {
            return NtsKeFailure::kNoConnection;
        }
        sent += static_cast<std::size_t>(wrote);
    }
    std::vector<std::uint8_t> received;
    std::array<std::uint8_t, 4096> chunk{};
    for (;;) {
        const NtsKeVerdict verdict =
            ReadNtsKeResponse(received.data(), received.size(), result.response);
        if (verdict == NtsKeVerdict::kComplete) {
            break;
        }
        if (verdict != NtsKeVerdict::kIncomplete || received.size() > kMaxNtsKeResponseSize) {
            return NtsKeFailure::kRefused;
        }
        const ssize_t read = Drive(tls, fd, deadline, abandon, failure, [&] {
            return static_cast<int>(gnutls_record_recv(tls, chunk.data(), chunk.size()));
        });
        if (failure != NtsKeFailure::kNone) {
            return failure;
        }
        if (read <= 0) {
            // Closed before the end of the message.
            return read == 0 ? NtsKeFailure::kRefused : NtsKeFailure::kNoConnection;
        }
        received.insert(received.end(), chunk.begin(), chunk.begin() + read);
    }
    if (!ExportKey(tls, 0, result.clientToServer) || !ExportKey(tls, 1, result.serverToClient)) {
        return NtsKeFailure::kHandshake;
    }
    gnutls_bye(tls, GNUTLS_SHUT_WR);
    return NtsKeFailure::kNone;
}

}  // namespace

NtsKeResult RunNtsKeyExchange(const std::string& host, std::uint16_t port,
                              const std::string& trustFile, std::uint32_t milliseconds,
                              const std::atomic<bool>* abandon)
{
    NtsKeResult result;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    std::vector<SocketAddress> addresses;
    switch (ResolveServerWithin(host.c_str(), port, addresses, milliseconds, abandon)) {
    case Lookup::kFound:
        break;
    case Lookup::kTimedOut:
        result.failure = NtsKeFailure::kTimedOut;
        return result;
    case Lookup::kAbandoned:
        result.failure = NtsKeFailure::kAbandoned;
        return result;
    case Lookup::kNoSuchHost:
        result.failure = NtsKeFailure::kNoSuchHost;
        return result;
    }
    // The name's addresses in turn, while time is left.
    for (const SocketAddress& address : addresses) {
        int fd = -1;
        const NtsKeFailure connected = Connect(address, fd, deadline, abandon);
        const Descriptor socket(fd);
        result.failure = connected;
        if (connected == NtsKeFailure::kNoConnection) {
            continue;
        }
        if (connected == NtsKeFailure::kNone) {
            result.failure = Exchange(host, socket.Get(), trustFile, deadline, abandon, result);
        }
        return result;
    }
    return result;
}

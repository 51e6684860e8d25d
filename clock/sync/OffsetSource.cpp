/*
 * Asks a server once over SNTP and turns the client's outcome into a Measurement. Each Measure
 * builds a new client, lends it the refusals known so far and takes them back before MeasurementOf
 * translates the result. Those refusals are the only state that changes between queries.
 */
#include "clock/sync/OffsetSource.h"

#include "time/SntpClient.h"

SntpOffsetSource::SntpOffsetSource(std::string host, std::uint16_t port,
                                   std::uint32_t timeoutMilliseconds, CNtpTime (*utcNow)())
    : m_host(std::move(host)), m_port(port), m_timeout(timeoutMilliseconds), m_utcNow(utcNow)
{
}

Measurement MeasurementOf(bool answered, const CSntpClient& client,
                          const CSntpResponse& response)
{
    Measurement measured;
    measured.packets = client.m_sent;
    if (answered) {
        measured.result = Measurement::Result::kAnswered;
        measured.offset = response.offset;
        measured.delay = response.delay;
        // A root delay of 0.020 s and a dispersion of 0.005 s give 0.015 s.
        measured.rootDistance = response.rootDelay / 2.0 + response.rootDispersion;
        return measured;
    }
    // Without an answer, offset, delay and rootDistance stay 0 and mean nothing: check result
    // first.
    switch (client.m_failure) {
    case CSntpClient::Failure::kNoSuchHost:
        measured.result = Measurement::Result::kNoSuchHost;
        break;
    case CSntpClient::Failure::kUnsynchronized:
        measured.result = Measurement::Result::kUnsynchronized;
        break;
    case CSntpClient::Failure::kBadReply:
        measured.result = Measurement::Result::kRefused;
        break;
    case CSntpClient::Failure::kKissOfDeath:
        measured.result = Measurement::Result::kKissOfDeath;
        // EndsBurst and SyncFailureOf tell stop from slow down by this code.
        measured.kissCode = response.referenceId;
        break;
    default:
        measured.result = Measurement::Result::kNoAnswer;
        break;
    }
    return measured;
}

Measurement SntpOffsetSource::Measure(const std::atomic<bool>& abandon)
{
    CSntpClient client;
    client.m_timeout = m_timeout;
    client.m_abandon = &abandon;
    client.m_clock = m_utcNow;
    client.m_refusing = m_refusing;
    client.m_refusedCode = m_refusedCode;
    CSntpResponse response;
    const bool answered = client.Query(m_host.c_str(), response, m_port);
    // Copied back answered or not: the client ends with this call, and its refusals would be lost
    // to the next query.
    m_refusing = client.m_refusing;
    m_refusedCode = client.m_refusedCode;
    return MeasurementOf(answered, client, response);
}

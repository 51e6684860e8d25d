#include "clock/OffsetSource.h"

#include "time/SntpClient.h"

SntpOffsetSource::SntpOffsetSource(std::string host, std::uint16_t port)
    : m_host(std::move(host)), m_port(port)
{
}

BOOL SntpOffsetSource::Measure(double& offset, const std::atomic<bool>& abandon)
{
    CSntpClient client;
    client.m_abandon = &abandon;
    CSntpResponse response;
    if (!client.Query(m_host.c_str(), response, m_port)) {
        return FALSE;
    }
    offset = response.offset;
    return TRUE;
}

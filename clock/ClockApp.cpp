#include "clock/ClockApp.h"

#include "clock/ClockDlg.h"
#include "clock/OffsetSource.h"
#include "platform/Application.h"
#include "res/resource.h"

CClockApp::CClockApp(unsigned resyncMilliseconds) : m_resyncMilliseconds(resyncMilliseconds) {}

void CClockApp::SetTimeServer(std::string host, std::uint16_t port)
{
    m_host = std::move(host);
    m_port = port;
}

BOOL CClockApp::InitInstance()
{
    if (!platform::StartSockets()) {
        platform::ShowMessageBox(IDP_SOCKETS_INIT_FAILED);
        return FALSE;
    }
    SntpOffsetSource server(m_host, m_port, timekeeping::kQueryLimitMilliseconds);
    ClockSources sources;
    sources.offsets = &server;
    sources.resyncMilliseconds = m_resyncMilliseconds;
    CClockDlg dialog(sources);
    dialog.DoModal();
    return FALSE;
}

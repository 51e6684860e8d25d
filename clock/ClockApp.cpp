#include "clock/ClockApp.h"

#include "clock/ClockDlg.h"
#include "platform/Application.h"
#include "res/resource.h"

CClockApp::CClockApp(unsigned resyncMilliseconds) : m_resyncMilliseconds(resyncMilliseconds) {}

BOOL CClockApp::InitInstance()
{
    if (!platform::StartSockets()) {
        platform::ShowMessageBox(IDP_SOCKETS_INIT_FAILED);
        return FALSE;
    }
    ClockSources sources;
    sources.resyncMilliseconds = m_resyncMilliseconds;
    CClockDlg dialog(sources);
    dialog.DoModal();
    return FALSE;
}

#include "clock/ClockApp.h"

#include "clock/ClockDlg.h"
#include "platform/Application.h"
#include "res/resource.h"

BOOL CClockApp::InitInstance()
{
    if (!platform::StartSockets()) {
        platform::ShowMessageBox(IDP_SOCKETS_INIT_FAILED);
        return FALSE;
    }
    CClockDlg dialog;
    dialog.DoModal();
    return FALSE;
}

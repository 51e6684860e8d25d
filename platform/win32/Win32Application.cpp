// The program's run, the socket layer, the message box and the time zone on
// Windows.
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "platform/Application.h"

namespace platform {

int RunApplication(int, char**, BOOL (*initInstance)())
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    initInstance();
    return 0;
}

BOOL StartSockets()
{
    WSADATA data{};
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        return FALSE;
    }
    static const struct Cleanup {
        ~Cleanup() { WSACleanup(); }
    } cleanup;
    return TRUE;
}

void ShowMessageBox(int stringId)
{
    wchar_t text[512] = {};
    LoadStringW(GetModuleHandleW(nullptr), static_cast<UINT>(stringId), text, 512);
    // Titled with the executable's base name.
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring title(path);
    title = title.substr(title.find_last_of(L"\\/") + 1);
    title = title.substr(0, title.find_last_of(L'.'));
    MessageBoxW(nullptr, text, title.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

std::int32_t ZoneStandardBiasMinutes()
{
    TIME_ZONE_INFORMATION zone{};
    GetTimeZoneInformation(&zone);
    return zone.Bias;
}

}  // namespace platform

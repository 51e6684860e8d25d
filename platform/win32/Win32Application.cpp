// The program's run, the socket layer, the message box and the time zone on
// Windows.
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "platform/Application.h"

namespace platform {

namespace {

DWORD g_windowThread = 0;
// Set once the windows are gone. Never closed: the console's thread may
// wait on it until the process ends.
HANDLE g_ended = nullptr;

BOOL CALLBACK CloseIfVisible(HWND window, LPARAM)
{
    if (IsWindowVisible(window)) {
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
    return TRUE;
}

// On the console's own thread: the windows are closed as their close box
// would close them. For a console that closes or a session that ends the
// system ends the process when this returns, so it waits for them a while.
BOOL WINAPI OnConsoleControl(DWORD event)
{
    EnumThreadWindows(g_windowThread, &CloseIfVisible, 0);
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) {
        WaitForSingleObject(g_ended, 4000);
    }
    return TRUE;
}

}  // namespace

int RunApplication(int, char**, BOOL (*initInstance)())
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    g_windowThread = GetCurrentThreadId();
    // Only a program started from a console has one to hear.
    const bool console = GetConsoleWindow() != nullptr
        && (g_ended = CreateEventW(nullptr, TRUE, FALSE, nullptr)) != nullptr
        && SetConsoleCtrlHandler(&OnConsoleControl, TRUE);
    initInstance();
    if (console) {
        SetEvent(g_ended);
    }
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

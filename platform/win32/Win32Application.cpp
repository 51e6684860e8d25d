// The program's run, the socket layer, the message box and the time zone on
// Windows.
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <string>

#include "platform/Application.h"
#include "platform/DiagnosticText.h"
#include "platform/Texts.h"
#include "platform/win32/Text.h"

namespace platform {

namespace {

DWORD g_windowThread = 0;
// Set once the windows are gone. Never closed: the console's thread may
// wait on it until the process ends.
HANDLE g_ended = nullptr;
// Set on the console's own thread.
std::atomic<bool> g_quitRequested{false};

std::wstring ProgramName()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring name(path);
    return name.substr(name.find_last_of(L"\\/") + 1);
}

// What message boxes are titled with: the executable's base name.
std::wstring BoxTitle()
{
    const std::wstring name = ProgramName();
    return name.substr(0, name.find_last_of(L'.'));
}

// A standard handle that leads somewhere: a file, a pipe or a console.
bool Usable(HANDLE handle)
{
    return handle != nullptr && handle != INVALID_HANDLE_VALUE
        && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

void WriteBytes(HANDLE handle, const std::string& bytes)
{
    DWORD written = 0;
    WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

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
    g_quitRequested = true;
    EnumThreadWindows(g_windowThread, &CloseIfVisible, 0);
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) {
        WaitForSingleObject(g_ended, 4000);
    }
    return TRUE;
}

}  // namespace

bool QuitRequested()
{
    return g_quitRequested;
}

int RunApplication(int, char**, const char*, const std::function<bool()>& initInstance)
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_DATE_CLASSES};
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

bool StartSockets()
{
    WSADATA data{};
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        return false;
    }
    static const struct Cleanup {
        ~Cleanup() { WSACleanup(); }
    } cleanup;
    return true;
}

void ShowMessageBox(int stringId, const std::string& text)
{
    MessageBoxW(nullptr, Widen(TranslatedText(stringId, text.c_str())).c_str(), BoxTitle().c_str(),
                MB_OK | MB_ICONEXCLAMATION);
}

std::int32_t ZoneStandardBiasMinutesAt(std::int64_t)
{
    TIME_ZONE_INFORMATION zone{};
    GetTimeZoneInformation(&zone);
    return zone.Bias;
}

std::int32_t ZoneBiasMinutesAt(std::int64_t unixSeconds)
{
    // 100 ns intervals from 1601, the epoch of FILETIME.
    constexpr std::int64_t kUnixEpochIntervals = 116444736000000000;
    ULARGE_INTEGER utcIntervals{};
    utcIntervals.QuadPart =
        static_cast<std::uint64_t>(unixSeconds * 10000000 + kUnixEpochIntervals);
    FILETIME utcFile{utcIntervals.LowPart, utcIntervals.HighPart};
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    FILETIME localFile{};
    if (!FileTimeToSystemTime(&utcFile, &utc)
        || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)
        || !SystemTimeToFileTime(&local, &localFile)) {
        return ZoneStandardBiasMinutesAt(unixSeconds);
    }
    ULARGE_INTEGER localIntervals{};
    localIntervals.LowPart = localFile.dwLowDateTime;
    localIntervals.HighPart = localFile.dwHighDateTime;
    const std::int64_t difference = static_cast<std::int64_t>(utcIntervals.QuadPart)
        - static_cast<std::int64_t>(localIntervals.QuadPart);
    return static_cast<std::int32_t>(difference / (60 * std::int64_t{10000000}));
}

void ReportDiagnostic(const std::string& quoted)
{
    const std::string line = ShownOnTerminal(quoted);
    std::wstring name = ProgramName();
    // The line's paths are the schedule's bytes, in the system's code page.
    const int length = MultiByteToWideChar(CP_ACP, 0, line.data(), static_cast<int>(line.size()),
                                           nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, line.data(), static_cast<int>(line.size()), wide.data(), length);
    OutputDebugStringW((name + L": " + wide + L"\n").c_str());
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (Usable(error)) {
        WriteBytes(error, std::string(name.begin(), name.end()) + ": " + line + "\n");
    }
}

void ShowCommandLineText(const CommandLineText& shown)
{
    const HANDLE redirected =
        GetStdHandle(shown.isError ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    if (Usable(redirected)) {
        WriteBytes(redirected, shown.text);
        return;
    }
    // A GUI program has no console of its own: it borrows its starter's.
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                                           OPEN_EXISTING, 0, nullptr);
        if (console != INVALID_HANDLE_VALUE) {
            const std::wstring wide = Widen(shown.text);
            DWORD written = 0;
            WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written,
                          nullptr);
            CloseHandle(console);
            FreeConsole();
            return;
        }
        FreeConsole();
    }
    MessageBoxW(nullptr, Widen(shown.boxText).c_str(), Widen(shown.boxTitle).c_str(),
                MB_OK | (shown.isError ? MB_ICONEXCLAMATION : MB_ICONINFORMATION));
}

}  // namespace platform

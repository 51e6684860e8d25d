// The least a Win32 program can do to flip a window at each second: a
// high-resolution waitable timer armed for just after the next second of
// the system clock 0.37 s behind (apart from xclock's flips, as the clock's
// are in flip_lag.py), waited on beside the messages, and one fill of the
// window through its DC. Under wine its flip lag and CPU time are the floor that
// clock.exe stands on (bench/timer_floor.py).
#include <windows.h>

namespace {

constexpr LONGLONG kUnitsPerSecond = 10000000;  // FILETIME's 100 ns units
constexpr LONGLONG kPhaseUnits = 3700000;       // timer_floor.py's PHASE, negated
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

LONGLONG UnitsIntoSecond()
{
    FILETIME now{};
    GetSystemTimePreciseAsFileTime(&now);
    ULARGE_INTEGER units{};
    units.LowPart = now.dwLowDateTime;
    units.HighPart = now.dwHighDateTime;
    return static_cast<LONGLONG>((units.QuadPart - kPhaseUnits) % kUnitsPerSecond);
}

// A brush deleted when it goes.
class SolidBrush final {
public:
    explicit SolidBrush(COLORREF color) : m_brush(CreateSolidBrush(color)) {}
    ~SolidBrush() { DeleteObject(m_brush); }
    SolidBrush(const SolidBrush&) = delete;
    SolidBrush& operator=(const SolidBrush&) = delete;
    HBRUSH Handle() const { return m_brush; }

private:
    HBRUSH m_brush;
};

}  // namespace

int main()
{
    const HWND window = CreateWindowW(L"STATIC", L"timer floor", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                      100, 100, 132, 42, nullptr, nullptr, nullptr, nullptr);
    const HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr,
                                                CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                                TIMER_ALL_ACCESS);
    if (window == nullptr || timer == nullptr) {
        return 1;
    }
    const SolidBrush ground(RGB(15, 0, 0));
    const SolidBrush ink(RGB(255, 255, 159));
    for (unsigned flips = 0;;) {
        LARGE_INTEGER due{};
        due.QuadPart = -(kUnitsPerSecond - UnitsIntoSecond() + 1);  // relative
        SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE);
        if (MsgWaitForMultipleObjectsEx(1, &timer, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE)
            == WAIT_OBJECT_0) {
            const HDC dc = GetDC(window);
            RECT client{};
            GetClientRect(window, &client);
            FillRect(dc, &client, (flips++ % 2 == 0 ? ground : ink).Handle());
            ReleaseDC(window, dc);
            continue;
        }
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                CloseHandle(timer);
                return 0;
            }
            DispatchMessageW(&message);
        }
    }
}

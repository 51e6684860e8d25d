// A waitable timer for the window's one-shot tick.
#pragma once

#include <windows.h>

#include <algorithm>
#include <chrono>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace platform {

// A waitable timer, closed when it goes: high resolution where the system
// has it (Windows 10 1803 and later), the plain one elsewhere.
class WaitableTimer final {
public:
    WaitableTimer()
        : m_handle(CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                          TIMER_ALL_ACCESS))
    {
        if (m_handle == nullptr) {
            m_handle = CreateWaitableTimerW(nullptr, FALSE, nullptr);
        }
    }
    ~WaitableTimer()
    {
        if (m_handle != nullptr) {
            CloseHandle(m_handle);
        }
    }
    WaitableTimer(const WaitableTimer&) = delete;
    WaitableTimer& operator=(const WaitableTimer&) = delete;

    HANDLE Handle() const { return m_handle; }
    // FALSE when there is no timer to set.
    bool Start(std::chrono::nanoseconds delay)
    {
        // Negative: relative, in 100 ns units, rounded up so never early.
        LARGE_INTEGER due{};
        due.QuadPart = -std::max<LONGLONG>(1, (delay.count() + 99) / 100);
        return m_handle != nullptr && SetWaitableTimer(m_handle, &due, 0, nullptr, nullptr, FALSE);
    }

    void Cancel()
    {
        if (m_handle != nullptr) {
            CancelWaitableTimer(m_handle);
        }
    }

private:
    HANDLE m_handle;
};

}  // namespace platform

#include "time/UtcClock.h"

namespace {

using ReadFileTime = VOID(WINAPI*)(LPFILETIME);

// Windows 8 and later have the precise reading; older systems only the one
// that advances once per scheduler tick.
ReadFileTime FindFileTimeReader()
{
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    const FARPROC precise =
        kernel != nullptr ? GetProcAddress(kernel, "GetSystemTimePreciseAsFileTime") : nullptr;
    if (precise != nullptr) {
        return reinterpret_cast<ReadFileTime>(reinterpret_cast<void*>(precise));
    }
    return &GetSystemTimeAsFileTime;
}

}  // namespace

CNtpTime ReadSystemUtcClock()
{
    static const ReadFileTime read = FindFileTimeReader();
    FILETIME now{};
    read(&now);
    return CNtpTime::FromFileTime((std::uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime);
}

// The program's own module, whose resources the windows are made from.
#pragma once

#include <windows.h>

namespace platform {

inline HINSTANCE Instance()
{
    return GetModuleHandleW(nullptr);
}

}  // namespace platform

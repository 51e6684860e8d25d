// For the window tests under wine: prints the style bits of the top-level
// window titled "時計" in hexadecimal, or fails when there is none.
#include <windows.h>

#include <cstdio>

int main()
{
    const HWND window = FindWindowW(nullptr, L"\u6642\u8a08");
    if (window == nullptr) {
        return 1;
    }
    std::printf("%08lx\n", static_cast<unsigned long>(GetWindowLongW(window, GWL_STYLE)));
    return 0;
}

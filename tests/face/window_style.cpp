// For the window tests under wine: prints the style bits of the top-level
// window titled "時計" in hexadecimal, or with "face-text" the text its face
// gives WM_GETTEXT (ASCII: a time of day); fails when there is no such window.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "res/resource.h"

int main(int argc, char** argv)
{
    const HWND window = FindWindowW(nullptr, L"\u6642\u8a08");
    if (window == nullptr) {
        return 1;
    }
    if (argc > 1 && std::strcmp(argv[1], "face-text") == 0) {
        // As a screen reader asks for it, across processes.
        wchar_t text[64] = {};
        SendMessageW(GetDlgItem(window, IDC_CLOCK), WM_GETTEXT, 64, reinterpret_cast<LPARAM>(text));
        std::printf("%ls\n", text);
        return 0;
    }
    std::printf("%08lx\n", static_cast<unsigned long>(GetWindowLongW(window, GWL_STYLE)));
    return 0;
}

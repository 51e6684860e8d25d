// For the window tests under wine: prints the style bits of the top-level
// window titled "時計" in hexadecimal, or with "face-text" the text its face
// gives WM_GETTEXT (ASCII: a time of day), or with "tip-text" the text the
// visible tooltip gives it, or with "box-text" the texts of the labels of
// every visible dialog and message box, one a line, in UTF-8; fails when
// there is no such window.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "res/resource.h"

namespace {

void PrintUtf8(const std::wstring& text)
{
    std::string bytes(text.size() * 4 + 1, '\0');
    const int made = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         bytes.data(), static_cast<int>(bytes.size()), nullptr,
                                         nullptr);
    std::fwrite(bytes.data(), 1, static_cast<std::size_t>(made), stdout);
}

std::wstring TextOf(HWND window)
{
    std::wstring text(4096, L'\0');
    const LRESULT length =
        SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

BOOL CALLBACK PrintLabel(HWND child, LPARAM)
{
    wchar_t kind[16] = {};
    GetClassNameW(child, kind, 16);
    if (lstrcmpiW(kind, L"Static") == 0 && IsWindowVisible(child)) {
        PrintUtf8(TextOf(child) + L"\n");
    }
    return TRUE;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "box-text") == 0) {
        bool found = false;
        for (HWND box = nullptr; (box = FindWindowExW(nullptr, box, L"#32770", nullptr)) != nullptr;) {
            if (IsWindowVisible(box)) {
                found = true;
                EnumChildWindows(box, PrintLabel, 0);
            }
        }
        return found ? 0 : 1;
    }
    if (argc > 1 && std::strcmp(argv[1], "tip-text") == 0) {
        HWND tip = nullptr;
        while ((tip = FindWindowExW(nullptr, tip, L"tooltips_class32", nullptr)) != nullptr
               && !IsWindowVisible(tip)) {
        }
        if (tip == nullptr) {
            return 1;
        }
        PrintUtf8(TextOf(tip));
        return 0;
    }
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

// The program's texts are UTF-8; what Windows shows is UTF-16.
#pragma once

#include <windows.h>

#include <string>

namespace platform {

// Converts in two calls, one to measure and one to write. Passing the size keeps the terminating
// NUL out of the count.
inline std::wstring Widen(const std::string& utf8)
{
    // The conversion call fails on a length of 0, so empty text is answered here.
    if (utf8.empty()) {
        return std::wstring();
    }
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                           nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                        length);
    return wide;
}

// Whatever the window holds, however long.
inline std::wstring WindowText(HWND window)
{
    // One more than the length, for the NUL that GetWindowTextW writes.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    // Cuts the text to the characters really copied, dropping that NUL.
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The way back from Widen, measured and written in the same two steps; a character may take
// several bytes, so the length can grow.
inline std::string Narrow(const std::wstring& wide)
{
    if (wide.empty()) {
        return std::string();
    }
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(),
                        length, nullptr, nullptr);
    return utf8;
}

}  // namespace platform

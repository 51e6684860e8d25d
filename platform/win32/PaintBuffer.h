// A control's picture off the screen: painted whole, then copied to the
// screen at once, so that no half-painted face (ground without its
// text) is ever shown. Its DC and paint context last from one paint to the
// next, keeping their mapping, font and colours instead of setting them
// again every second.
#pragma once

#include <windows.h>

#include <optional>

#include "platform/win32/Win32PaintContext.h"

namespace platform {

class PaintBuffer {
public:
    PaintBuffer() = default;
    ~PaintBuffer();
    PaintBuffer(const PaintBuffer&) = delete;
    PaintBuffer& operator=(const PaintBuffer&) = delete;

    // The context to paint a width x height control with, made anew when the
    // size changes; nullptr when the system has no memory for it.
    PaintContext* Prepare(HDC screen, int width, int height, Win32FontCache& fonts);
    // Copies what was painted to screen, at its top left.
    void CopyTo(HDC screen) const;

private:
    void Release();

    HDC m_dc = nullptr;
    BITMAPINFO m_info{};
    void* m_bits = nullptr;  // the bitmap's pixels, copied to the screen as they are
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previousBitmap = nullptr;
    int m_width = 0;
    int m_height = 0;
    std::optional<Win32PaintContext> m_context;  // goes before the DC
};

}  // namespace platform

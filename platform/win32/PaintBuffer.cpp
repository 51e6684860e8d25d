/*
 * Keeps a 32-bit DIB section selected into a memory DC, with a paint context on top of it. Prepare
 * hands out that context, rebuilding all three when the size differs; the caller paints through
 * it, and CopyTo then sends the pixels to the screen. CopyTo relies on the size, header and pixel
 * pointer that a successful Prepare left behind.
 */
#include "platform/win32/PaintBuffer.h"

namespace platform {

PaintBuffer::~PaintBuffer()
{
    Release();
}

void PaintBuffer::Release()
{
    m_context.reset();  // gives the DC back its state, the font deselected
    if (m_dc != nullptr) {
        // A bitmap still selected into a DC cannot be deleted, so the DC's first one goes back
        // before DeleteObject below.
        SelectObject(m_dc, m_previousBitmap);
        DeleteDC(m_dc);
        m_dc = nullptr;
    }
    if (m_bitmap != nullptr) {
        DeleteObject(m_bitmap);
        m_bitmap = nullptr;
        m_bits = nullptr;
    }
    m_width = 0;
    m_height = 0;
}

PaintContext* PaintBuffer::Prepare(HDC screen, int width, int height, Win32FontCache& fonts)
{
    // At an unchanged size the kept context is returned, and screen and fonts go unused.
    if (m_context && width == m_width && height == m_height) {
        return &*m_context;
    }
    Release();
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    m_info = BITMAPINFO{};
    m_info.bmiHeader.biSize = sizeof m_info.bmiHeader;
    m_info.bmiHeader.biWidth = width;
    m_info.bmiHeader.biHeight = -height;  // top-down
    m_info.bmiHeader.biPlanes = 1;
    m_info.bmiHeader.biBitCount = 32;
    m_info.bmiHeader.biCompression = BI_RGB;
    m_dc = CreateCompatibleDC(screen);
    m_bitmap = CreateDIBSection(screen, &m_info, DIB_RGB_COLORS, &m_bits, nullptr, 0);
    if (m_dc == nullptr || m_bitmap == nullptr) {
        Release();
        return nullptr;
    }
    m_previousBitmap = SelectObject(m_dc, m_bitmap);
    m_width = width;
    m_height = height;
    m_context.emplace(m_dc, width, height, fonts);
    return &*m_context;
}

void PaintBuffer::CopyTo(HDC screen) const
{
    // From the pixels, not through the buffer's DC, whose mapping (the
    // context's logical box) would stretch what BitBlt copies.
    GdiFlush();
    SetDIBitsToDevice(screen, 0, 0, static_cast<DWORD>(m_width), static_cast<DWORD>(m_height), 0,
                      0, 0, static_cast<UINT>(m_height), m_bits, &m_info, DIB_RGB_COLORS);
}

}  // namespace platform

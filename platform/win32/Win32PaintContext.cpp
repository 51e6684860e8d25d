#include "platform/win32/Win32PaintContext.h"

#include "platform/win32/Text.h"

namespace platform {

Win32PaintContext::Win32PaintContext(HDC dc, int width, int height)
    : m_dc(dc), m_width(width), m_height(height), m_savedState(SaveDC(dc))
{
    // Without it, a font in an anisotropic mapping takes its width from the
    // vertical scale too, and the text overflows.
    SetGraphicsMode(m_dc, GM_ADVANCED);
}

Win32PaintContext::~Win32PaintContext()
{
    RestoreDC(m_dc, m_savedState);  // deselects the font
    if (m_font != nullptr) {
        DeleteObject(m_font);
    }
}

void Win32PaintContext::SetLogicalExtent(int width, int height)
{
    SetMapMode(m_dc, MM_ANISOTROPIC);
    SetWindowExtEx(m_dc, width, height, nullptr);
    SetViewportExtEx(m_dc, m_width, m_height, nullptr);
}

void Win32PaintContext::FillSolidRect(const Rect& logical, COLORREF color)
{
    // The fill leaves color as the background of the text drawn next.
    SetBkColor(m_dc, color);
    const RECT box{logical.left, logical.top, logical.right, logical.bottom};
    ExtTextOutW(m_dc, 0, 0, ETO_OPAQUE, &box, nullptr, 0, nullptr);
}

void Win32PaintContext::SetTextColor(COLORREF color)
{
    ::SetTextColor(m_dc, color);
}

BOOL Win32PaintContext::SelectFont(const FontSpec& font)
{
    m_font = CreateFontW(font.height, font.averageWidth, 0, 0, font.weight, FALSE, FALSE, FALSE,
                         DEFAULT_CHARSET, OUT_CHARACTER_PRECIS, CLIP_CHARACTER_PRECIS,
                         DEFAULT_QUALITY, DEFAULT_PITCH, nullptr);
    if (m_font == nullptr) {
        return FALSE;
    }
    SelectObject(m_dc, m_font);
    return TRUE;
}

void Win32PaintContext::DrawTextTopCentred(const std::string& text, const Rect& logical)
{
    const std::wstring line = Widen(text);
    RECT box{logical.left, logical.top, logical.right, logical.bottom};
    DrawTextW(m_dc, line.c_str(), static_cast<int>(line.size()), &box, DT_CENTER);
}

}  // namespace platform

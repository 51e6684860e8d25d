#include "platform/win32/Win32PaintContext.h"

#include "platform/win32/Text.h"

namespace platform {

Win32FontCache::~Win32FontCache()
{
    for (const Made& made : m_fonts) {
        DeleteObject(made.font);
    }
}

HFONT Win32FontCache::Font(const FontSpec& asked)
{
    for (const Made& made : m_fonts) {
        if (made.asked.height == asked.height && made.asked.averageWidth == asked.averageWidth
            && made.asked.weight == asked.weight) {
            return made.font;
        }
    }
    const HFONT font = CreateFontW(asked.height, asked.averageWidth, 0, 0, asked.weight, FALSE,
                                   FALSE, FALSE, DEFAULT_CHARSET, OUT_CHARACTER_PRECIS,
                                   CLIP_CHARACTER_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, nullptr);
    if (font != nullptr) {
        m_fonts.push_back(Made{asked, font});
    }
    return font;
}

Win32PaintContext::Win32PaintContext(HDC dc, int width, int height, Win32FontCache& fonts)
    : m_dc(dc), m_width(width), m_height(height), m_savedState(SaveDC(dc)), m_fonts(fonts)
{
    // Without it, a font in an anisotropic mapping takes its width from the
    // vertical scale too, and the text overflows.
    SetGraphicsMode(m_dc, GM_ADVANCED);
}

Win32PaintContext::~Win32PaintContext()
{
    RestoreDC(m_dc, m_savedState);  // deselects the font, which the cache keeps
}

// Each setting is made only when it changes: a context that lives as long
// as its DC (a PaintBuffer's) sets them once, not at every paint.
void Win32PaintContext::SetLogicalExtent(int width, int height)
{
    if (width == m_extentWidth && height == m_extentHeight) {
        return;
    }
    m_extentWidth = width;
    m_extentHeight = height;
    SetMapMode(m_dc, MM_ANISOTROPIC);
    SetWindowExtEx(m_dc, width, height, nullptr);
    SetViewportExtEx(m_dc, m_width, m_height, nullptr);
}

void Win32PaintContext::FillSolidRect(const Rect& logical, COLORREF color)
{
    // The fill leaves color as the background of the text drawn next.
    if (color != m_backColor) {
        m_backColor = color;
        SetBkColor(m_dc, color);
    }
    const RECT box{logical.left, logical.top, logical.right, logical.bottom};
    ExtTextOutW(m_dc, 0, 0, ETO_OPAQUE, &box, nullptr, 0, nullptr);
}

void Win32PaintContext::SetTextColor(COLORREF color)
{
    if (color != m_textColor) {
        m_textColor = color;
        ::SetTextColor(m_dc, color);
    }
}

bool Win32PaintContext::SelectFont(const FontSpec& font)
{
    const HFONT made = m_fonts.Font(font);
    if (made == nullptr) {
        return false;
    }
    if (made != m_font) {
        m_font = made;
        SelectObject(m_dc, made);
    }
    return true;
}

void Win32PaintContext::DrawTextTopCentred(const std::string& text, const Rect& logical)
{
    const std::wstring line = Widen(text);
    RECT box{logical.left, logical.top, logical.right, logical.bottom};
    DrawTextW(m_dc, line.c_str(), static_cast<int>(line.size()), &box, DT_CENTER);
}

}  // namespace platform

#include "platform/win32/Win32PaintContext.h"

#include <algorithm>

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
        // The narrower cuts a resized window asks for come and go: the few
        // latest are kept, and the first, the face's own, always.
        if (m_fonts.size() >= kMostFonts) {
            DeleteObject(m_fonts[1].font);
            m_fonts.erase(m_fonts.begin() + 1);
        }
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
    m_spec = font;
    if (made != m_font) {
        m_font = made;
        SelectObject(m_dc, made);
    }
    return true;
}

void Win32PaintContext::DrawTextTopCentred(const std::string& text, const Rect& logical)
{
    const std::wstring line = Widen(text);
    const int length = static_cast<int>(line.size());
    RECT box{logical.left, logical.top, logical.right, logical.bottom};
    // The ink: the advances, less what the first and last glyphs leave
    // blank of them (or plus what they reach beyond). Where a face's
    // metrics (a CJK face's average width, say) make it reach the box's
    // outer pixels, a narrower cut of the face draws it, so that no stroke
    // is clipped; narrower again where the cut drawn at this size comes
    // out wider than asked.
    POINT pixel[2] = {{0, 0}, {1, 0}};
    DPtoLP(m_dc, pixel, 2);
    const int onePixel = std::max<LONG>(1, pixel[1].x - pixel[0].x);
    const int room = box.right - box.left;
    // Each glyph's advance is rounded to whole pixels as drawn: up to half
    // a pixel each beyond what the logical measure says.
    const int rounding = length * onePixel / 2;
    FontSpec fitted = m_spec;
    HFONT narrower = nullptr;
    for (int attempt = 0; attempt < 4 && length > 0; ++attempt) {
        SIZE extent{};
        ABC first{};
        ABC last{};
        if (!GetTextExtentPoint32W(m_dc, line.c_str(), length, &extent)
            || !GetCharABCWidthsW(m_dc, line.front(), line.front(), &first)
            || !GetCharABCWidthsW(m_dc, line.back(), line.back(), &last)) {
            break;
        }
        // A and C: the blank before the first glyph's ink and after the
        // last's, negative where the ink overhangs the advance.
        const int ink = extent.cx - first.abcA - last.abcC;
        if (ink <= 0 || ink + rounding <= room - 2 * onePixel || fitted.averageWidth <= 1) {
            break;
        }
        fitted.averageWidth = std::max(1, static_cast<int>(static_cast<long long>(
                                              fitted.averageWidth) * room * 94 / 100 / ink));
        // Not selected while the cache may let go of it.
        SelectObject(m_dc, m_font);
        narrower = m_fonts.Font(fitted);
        if (narrower == nullptr) {
            break;
        }
        SelectObject(m_dc, narrower);
    }
    DrawTextW(m_dc, line.c_str(), length, &box, DT_CENTER);
    if (narrower != nullptr) {
        SelectObject(m_dc, m_font);
    }
}

}  // namespace platform

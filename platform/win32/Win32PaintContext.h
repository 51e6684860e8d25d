// Painting a control through GDI, with the logical box mapped onto the
// client area by MM_ANISOTROPIC and the font made in logical units. A
// context may serve one paint or, on a DC of its own, every paint.
#pragma once

#include <windows.h>

#include <vector>

#include "platform/Window.h"

namespace platform {

// The faces' fonts, kept by their control from one paint to the next: a font
// made anew for every paint is looked up among the system's fonts every
// second. Made in logical units, one font serves every size of the control.
class Win32FontCache {
public:
    Win32FontCache() = default;
    ~Win32FontCache();
    Win32FontCache(const Win32FontCache&) = delete;
    Win32FontCache& operator=(const Win32FontCache&) = delete;

    // nullptr when the system could make no such font.
    HFONT Font(const FontSpec& asked);

private:
    static constexpr std::size_t kMostFonts = 8;
    struct Made {
        FontSpec asked;
        HFONT font;
    };
    std::vector<Made> m_fonts;
};

class Win32PaintContext final : public PaintContext {
public:
    Win32PaintContext(HDC dc, int width, int height, Win32FontCache& fonts);
    ~Win32PaintContext() override;
    Win32PaintContext(const Win32PaintContext&) = delete;
    Win32PaintContext& operator=(const Win32PaintContext&) = delete;

    void SetLogicalExtent(int width, int height) override;
    void FillSolidRect(const Rect& logical, COLORREF color) override;
    void SetTextColor(COLORREF color) override;
    bool SelectFont(const FontSpec& font) override;
    void DrawTextTopCentred(const std::string& text, const Rect& logical) override;

private:
    HDC m_dc;
    int m_width;
    int m_height;
    int m_savedState;
    Win32FontCache& m_fonts;
    // What this context last set in the DC; nothing yet at first.
    int m_extentWidth = 0;
    int m_extentHeight = 0;
    COLORREF m_backColor = CLR_INVALID;
    COLORREF m_textColor = CLR_INVALID;
    HFONT m_font = nullptr;
    FontSpec m_spec{};  // what m_font was asked as
};

}  // namespace platform

// Painting a control through GDI, with the logical box mapped onto the
// client area by MM_ANISOTROPIC and the font made in logical units.
#pragma once

#include <windows.h>

#include "platform/Window.h"

namespace platform {

class Win32PaintContext final : public PaintContext {
public:
    Win32PaintContext(HDC dc, int width, int height);
    ~Win32PaintContext() override;
    Win32PaintContext(const Win32PaintContext&) = delete;
    Win32PaintContext& operator=(const Win32PaintContext&) = delete;

    void SetLogicalExtent(int width, int height) override;
    void FillSolidRect(const Rect& logical, COLORREF color) override;
    void SetTextColor(COLORREF color) override;
    BOOL SelectFont(const FontSpec& font) override;
    void DrawTextTopCentred(const std::string& text, const Rect& logical) override;

private:
    HDC m_dc;
    int m_width;
    int m_height;
    int m_savedState;
    HFONT m_font = nullptr;  // lives for this paint only
};

}  // namespace platform

// The face's static control on Win32, subclassed: it paints through the
// owner's ControlEvents (into a buffer, then copied), passes presses and
// clicks on, starts the window's move on a drag, and answers WM_GETTEXT
// with the face's text for screen readers.
#pragma once

#include <windows.h>

#include <string>

#include "platform/Window.h"
#include "platform/win32/PaintBuffer.h"
#include "platform/win32/Win32PaintContext.h"

namespace platform {

class Win32Control final : public Control {
public:
    void Attach(HWND window);
    void SetEvents(ControlEvents& events) { m_events = &events; }
    HWND Window() const { return m_window; }

    void MoveWindow(int x, int y, int width, int height) override;
    void RedrawNow() override;
    void SetAccessibleText(const std::string& text) override;
    void BeginWindowMove() override;

private:
    void Paint(HDC dc);
    // Copies the face's text as WM_GETTEXT does: at most capacity - 1
    // characters and a terminating zero; the characters copied.
    LRESULT CopyText(WPARAM capacity, LPARAM buffer) const;
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR, DWORD_PTR data);

    HWND m_window = nullptr;
    ControlEvents* m_events = nullptr;
    std::wstring m_text;  // what screen readers are told the face shows
    POINT m_pressedAt{};
    bool m_pressed = false;  // a press whose release is to come
    bool m_clicked = false;  // the press just delivered was released, unmoved
    Win32FontCache m_fonts;
    PaintBuffer m_buffer;  // after the fonts: it goes first, deselecting its font
};

}  // namespace platform

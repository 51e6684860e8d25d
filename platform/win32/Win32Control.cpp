#include "platform/win32/Win32Control.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>

#include "platform/win32/Text.h"

namespace platform {

void Win32Control::Attach(HWND window)
{
    m_window = window;
    SetWindowSubclass(m_window, &Win32Control::Procedure, 1, reinterpret_cast<DWORD_PTR>(this));
}

void Win32Control::MoveWindow(int x, int y, int width, int height)
{
    ::MoveWindow(m_window, x, y, width, height, TRUE);
    // At the new size now, within this turn of the message loop.
    UpdateWindow(m_window);
}

void Win32Control::RedrawNow()
{
    if (m_events == nullptr) {
        RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        return;
    }
    // Painted here and copied through the window's own DC, not by a
    // WM_PAINT: the whole control is painted, so there is no update region
    // to make and validate.
    const HDC dc = GetDC(m_window);
    if (dc == nullptr) {
        return;
    }
    Paint(dc);
    ReleaseDC(m_window, dc);
}

void Win32Control::SetAccessibleText(const std::string& text)
{
    // Kept, not sent: screen readers ask for it with WM_GETTEXT, so a tick
    // costs the window no message of its own.
    m_text = Widen(text);
}

LRESULT Win32Control::CopyText(WPARAM capacity, LPARAM buffer) const
{
    if (capacity == 0 || buffer == 0) {
        return 0;
    }
    const std::size_t length = std::min<std::size_t>(m_text.size(), capacity - 1);
    auto* into = reinterpret_cast<wchar_t*>(buffer);
    std::wmemcpy(into, m_text.data(), length);
    into[length] = L'\0';
    return static_cast<LRESULT>(length);
}

void Win32Control::BeginWindowMove()
{
    // Only a drag starts the move loop: started on every press, it would
    // swallow the second click of a double-click.
    if (!DragDetect(m_window, m_pressedAt)) {
        // Released within the drag rectangle: DragDetect took the
        // button's release, which is the click.
        m_clicked = true;
        return;
    }
    m_pressed = false;
    // Keep the point pressed under the pointer, then move as a press on
    // the caption would.
    const HWND top = GetParent(m_window);
    POINT now{};
    GetCursorPos(&now);
    RECT frame{};
    GetWindowRect(top, &frame);
    SetWindowPos(top, nullptr, frame.left + now.x - m_pressedAt.x,
                 frame.top + now.y - m_pressedAt.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ReleaseCapture();
    SendMessageW(top, WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

void Win32Control::Paint(HDC dc)
{
    RECT client{};
    GetClientRect(m_window, &client);
    if (PaintContext* buffered = m_buffer.Prepare(dc, client.right, client.bottom, m_fonts)) {
        m_events->OnPaint(*buffered);
        m_buffer.CopyTo(dc);
        return;
    }
    Win32PaintContext direct(dc, client.right, client.bottom, m_fonts);
    m_events->OnPaint(direct);
}

LRESULT CALLBACK Win32Control::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR, DWORD_PTR data)
{
    auto* self = reinterpret_cast<Win32Control*>(data);
    switch (message) {
    case WM_PAINT:
        if (self->m_events != nullptr) {
            PAINTSTRUCT paint{};
            const HDC dc = BeginPaint(window, &paint);
            self->Paint(dc);
            EndPaint(window, &paint);
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
        if (self->m_events != nullptr) {
            self->m_pressedAt = POINT{static_cast<short>(LOWORD(lParam)),
                                      static_cast<short>(HIWORD(lParam))};
            ClientToScreen(window, &self->m_pressedAt);
            self->m_pressed = true;
            self->m_clicked = false;
            self->m_events->OnLButtonDown();
            if (self->m_clicked && self->m_events != nullptr) {
                self->m_pressed = false;
                self->m_events->OnClick();
            }
            return 0;
        }
        break;
    case WM_LBUTTONUP:
        // A press that started no move: released near where it was.
        if (self->m_pressed && self->m_events != nullptr) {
            self->m_pressed = false;
            POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            ClientToScreen(window, &at);
            if (std::abs(at.x - self->m_pressedAt.x) <= GetSystemMetrics(SM_CXDRAG)
                && std::abs(at.y - self->m_pressedAt.y) <= GetSystemMetrics(SM_CYDRAG)) {
                self->m_events->OnClick();
            }
            return 0;
        }
        break;
    case WM_GETTEXT:
        // The face's text, which the control itself does not hold.
        return self->CopyText(wParam, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(self->m_text.size());
    case WM_NCDESTROY:
        RemoveWindowSubclass(window, &Win32Control::Procedure, 1);
        self->m_window = nullptr;
        break;
    default:
        break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace platform

// The clock's dialog on Win32: the template's window run modelessly under
// a loop of our own (so that keys pass the owner's PreTranslateKey before
// the dialog's key handling, and the one-shot timer is a high-resolution
// waitable timer waited on beside the messages), its static control
// subclassed (Win32Control.h), and a tooltip over it.
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <optional>

#include "platform/Window.h"
#include "platform/win32/Module.h"
#include "platform/win32/PopupMenu.h"
#include "platform/win32/AlarmsEditor.h"
#include "platform/win32/ServersEditor.h"
#include "platform/win32/Text.h"
#include "platform/win32/WaitableTimer.h"
#include "platform/win32/Win32Control.h"

namespace platform {

namespace {

constexpr UINT kNotifyMessage = WM_APP + 1;  // wParam: the id posted
// The one-shot's USER timer comes this much after the waitable timer: it
// ticks only where the waitable one cannot be waited on, in a modal loop
// that is not ours (the window's move or size loop, a menu).
constexpr unsigned kBackstopMilliseconds = 50;

class Win32Dialog final : public Dialog {
public:
    Win32Dialog(const DialogTemplate& layout, DialogEvents& events)
        : m_layout(layout), m_events(events)
    {
    }

    int DoModal() override
    {
        m_ended = false;
        m_result = 0;
        if (CreateDialogParamW(Instance(), MAKEINTRESOURCEW(m_layout.resourceId), nullptr,
                               &Win32Dialog::Procedure, reinterpret_cast<LPARAM>(this))
            == nullptr) {
            return -1;
        }
        RunLoop();
        DestroyWindow(m_window);
        m_window = nullptr;
        m_tip = nullptr;
        return m_result;
    }

    void EndDialog(int result) override
    {
        m_ended = true;
        m_result = result;
        PostMessageW(m_window, WM_NULL, 0, 0);  // wakes the loop
    }

    Control* AttachControl(int controlId, ControlEvents& events) override
    {
        if (controlId != m_layout.controlId || m_face.Window() == nullptr) {
            return nullptr;
        }
        m_face.SetEvents(events);
        return &m_face;
    }

    Size ClientSize() override
    {
        RECT client{};
        GetClientRect(m_window, &client);
        return Size{client.right, client.bottom};
    }

    void SetIcon(int iconId) override
    {
        const auto load = [iconId](int widthMetric, int heightMetric) {
            return reinterpret_cast<LPARAM>(LoadImageW(
                Instance(), MAKEINTRESOURCEW(iconId), IMAGE_ICON, GetSystemMetrics(widthMetric),
                GetSystemMetrics(heightMetric), LR_SHARED));
        };
        SendMessageW(m_window, WM_SETICON, ICON_BIG, load(SM_CXICON, SM_CYICON));
        SendMessageW(m_window, WM_SETICON, ICON_SMALL, load(SM_CXSMICON, SM_CYSMICON));
    }

    void SetTimer(unsigned id, unsigned milliseconds) override
    {
        ::SetTimer(m_window, id, milliseconds, nullptr);
    }

    void KillTimer(unsigned id) override { ::KillTimer(m_window, id); }

    void SetOneShotTimer(unsigned id, std::chrono::nanoseconds delay) override
    {
        m_oneShotId = id;
        m_oneShotArmed = true;
        const bool precise = m_timer.Start(delay);
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(delay).count();
        const unsigned backstop = static_cast<unsigned>(std::max<long long>(ms, 0))
            + (precise ? kBackstopMilliseconds : 0);
        ::SetTimer(m_window, id, backstop, nullptr);
    }

    void PostNotify(unsigned id) override { PostMessageW(m_window, kNotifyMessage, id, 0); }

    bool CaptionShown() override
    {
        return (GetWindowLongW(m_window, GWL_STYLE) & WS_CAPTION) != 0;
    }

    void ShowCaption(bool show) override
    {
        // WS_CAPTION is WS_BORDER | WS_DLGFRAME: both are set or cleared.
        const LONG style = GetWindowLongW(m_window, GWL_STYLE);
        SetWindowLongW(m_window, GWL_STYLE, show ? (style | WS_CAPTION) : (style & ~WS_CAPTION));
        SetWindowPos(m_window, nullptr, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }

    Area Place() override
    {
        RECT frame{};
        GetWindowRect(m_window, &frame);
        RECT client{};
        GetClientRect(m_window, &client);
        return Area{frame.left, frame.top, client.right, client.bottom};
    }

    void SetPlace(const Area& place) override
    {
        const SIZE frame = FrameSize(place.width, place.height);
        SetWindowPos(m_window, nullptr, place.x, place.y, frame.cx, frame.cy,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        m_placed = true;
    }

    // The frame around a client area of that size, in the window's style now.
    SIZE FrameSize(int width, int height) const
    {
        RECT frame{0, 0, width, height};
        AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(m_window, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongW(m_window, GWL_EXSTYLE)));
        return SIZE{frame.right - frame.left, frame.bottom - frame.top};
    }

    bool PlaceKnown() override { return true; }

    void SetClientSize(int width, int height) override
    {
        const SIZE frame = FrameSize(width, height);
        SetWindowPos(m_window, nullptr, 0, 0, frame.cx, frame.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    void SetLeastClientSize(int width, int height) override
    {
        m_leastClient = SIZE{width, height};
    }

    std::vector<Area> ScreenAreas() override
    {
        std::vector<Area> areas;
        EnumDisplayMonitors(nullptr, nullptr, &Win32Dialog::AddScreenArea,
                            reinterpret_cast<LPARAM>(&areas));
        return areas;
    }

    bool SetOnTop(bool onTop) override
    {
        return SetWindowPos(m_window, onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                            SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE)
            != FALSE;
    }

    bool CanStayOnTop() override { return true; }

    unsigned TrackMenu(const std::vector<MenuItem>& items, bool atPointer) override
    {
        const PopupMenu menu;
        for (const MenuItem& item : items) {
            if (item.id == 0) {
                AppendMenuW(menu.Get(), MF_SEPARATOR, 0, nullptr);
                continue;
            }
            const UINT flags = MF_STRING | (item.checked ? MF_CHECKED : MF_UNCHECKED);
            AppendMenuW(menu.Get(), flags, item.id, Widen(item.text).c_str());
        }
        POINT at{0, 0};
        if (atPointer) {
            GetCursorPos(&at);
        } else {
            ClientToScreen(m_window, &at);
        }
        // Foreground first, so that a click elsewhere dismisses the menu.
        SetForegroundWindow(m_window);
        const BOOL chosen = TrackPopupMenu(menu.Get(), TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y,
                                           0, m_window, nullptr);
        return chosen > 0 ? static_cast<unsigned>(chosen) : 0;
    }

    std::optional<std::vector<std::string>> EditServers(
        const ServersDialog& texts, const std::vector<std::string>& entries,
        const std::function<std::string(const std::vector<std::string>&)>& problem) override
    {
        return EditServersIn(m_window, texts, entries, problem);
    }

    void EditAlarms(const AlarmsDialog& texts, AlarmsDialogOwner& owner) override
    {
        EditAlarmsIn(m_window, texts, owner);
    }

    void ShowInformation(const std::string& text) override
    {
        wchar_t title[256] = {};
        GetWindowTextW(m_window, title, 256);
        MessageBoxW(m_window, Widen(text).c_str(), title, MB_OK | MB_ICONINFORMATION);
    }

    void CreateToolTip(int controlId) override
    {
        if (controlId != m_layout.controlId || m_face.Window() == nullptr) {
            return;
        }
        m_tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_window, nullptr,
                                Instance(), nullptr);
        m_tipText.clear();
        TTTOOLINFOW tool = Tool();
        SendMessageW(m_tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        // A tip has a single line unless given a width: any will do, the
        // lines being short, and it breaks them only at their ends.
        SendMessageW(m_tip, TTM_SETMAXTIPWIDTH, 0, 4096);
    }

    void UpdateTipText(const std::string& text) override
    {
        std::wstring tip = Widen(text);
        // Each update shows a visible tip anew: only a change is sent.
        if (m_tip == nullptr || tip == m_tipText) {
            return;
        }
        m_tipText = std::move(tip);
        TTTOOLINFOW tool = Tool();
        SendMessageW(m_tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    }

private:
    // Messages and the waitable timer until EndDialog; a WM_QUIT is posted
    // again for the caller's loop.
    void RunLoop()
    {
        const HANDLE timer = m_timer.Handle();
        const DWORD handles = timer != nullptr ? 1 : 0;
        MSG message{};
        while (!m_ended) {
            // The timer first: its index is below the messages'.
            const DWORD woken = MsgWaitForMultipleObjectsEx(handles, &timer, INFINITE,
                                                            QS_ALLINPUT, MWMO_INPUTAVAILABLE);
            if (handles == 1 && woken == WAIT_OBJECT_0) {
                FireOneShot();
                continue;
            }
            while (!m_ended && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                if (message.message == WM_QUIT) {
                    PostQuitMessage(static_cast<int>(message.wParam));
                    return;
                }
                if (!PreTranslate(message)) {
                    TranslateMessage(&message);
                    DispatchMessageW(&message);
                }
            }
        }
    }

    // The one-shot's tick, from whichever of its two timers came first.
    void FireOneShot()
    {
        if (!m_oneShotArmed) {
            return;  // the other one already ticked
        }
        m_oneShotArmed = false;
        const unsigned fired = m_oneShotId;
        m_events.OnTimer(fired);
        // Arming again replaces both timers; only timers left unarmed are
        // stopped.
        if (!m_oneShotArmed || m_oneShotId != fired) {
            ::KillTimer(m_window, fired);  // a USER timer repeats until killed
        }
        if (!m_oneShotArmed) {
            m_timer.Cancel();
        }
    }

    // The one tool: the face, identified by its window.
    TTTOOLINFOW Tool()
    {
        TTTOOLINFOW tool{};
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = m_window;
        tool.uId = reinterpret_cast<UINT_PTR>(m_face.Window());
        tool.lpszText = const_cast<wchar_t*>(m_tipText.c_str());
        return tool;
    }

    // The owner's key handling, then the dialog's; TRUE when the message
    // needs no dispatching.
    bool PreTranslate(MSG& message)
    {
        if (message.message == WM_KEYDOWN) {
            Key key = Key::kOther;
            if (message.wParam == VK_RETURN) {
                key = Key::kEnter;
            } else if (message.wParam == VK_ESCAPE) {
                key = Key::kEscape;
            } else if (message.wParam == VK_SPACE) {
                key = Key::kSpace;
            } else if (message.wParam == 'Z' && GetKeyState(VK_CONTROL) >= 0
                       && GetKeyState(VK_MENU) >= 0 && GetKeyState(VK_SHIFT) >= 0) {
                key = Key::kZ;
            }
            if (!m_events.PreTranslateKey(key)) {
                return false;
            }
        }
        return IsDialogMessageW(m_window, &message) != FALSE;
    }

    static BOOL CALLBACK AddScreenArea(HMONITOR screen, HDC, LPRECT, LPARAM areas)
    {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        if (GetMonitorInfoW(screen, &monitor)) {
            const RECT& work = monitor.rcWork;
            reinterpret_cast<std::vector<Area>*>(areas)->push_back(
                Area{work.left, work.top, work.right - work.left, work.bottom - work.top});
        }
        return TRUE;
    }

    void Centre()
    {
        RECT frame{};
        GetWindowRect(m_window, &frame);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(m_window, MONITOR_DEFAULTTOPRIMARY), &monitor);
        const RECT& area = monitor.rcWork;
        SetWindowPos(m_window, nullptr,
                     area.left + (area.right - area.left - (frame.right - frame.left)) / 2,
                     area.top + (area.bottom - area.top - (frame.bottom - frame.top)) / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_INITDIALOG) {
            auto* self = reinterpret_cast<Win32Dialog*>(lParam);
            SetWindowLongPtrW(window, DWLP_USER, lParam);
            self->m_window = window;
            self->m_face.Attach(GetDlgItem(window, self->m_layout.controlId));
            // The template's caption is the Japanese one.
            SetWindowTextW(window, Widen(self->m_layout.caption).c_str());
            self->m_placed = false;
            const BOOL result = self->m_events.OnInitDialog();
            if (!self->m_placed) {
                // The template sits at (0, 0): the dialog opens centred.
                self->Centre();
            }
            return result;
        }
        // Messages before WM_INITDIALOG (the first WM_SIZE among them) find
        // no dialog yet.
        auto* self = reinterpret_cast<Win32Dialog*>(GetWindowLongPtrW(window, DWLP_USER));
        if (self == nullptr) {
            return FALSE;
        }
        switch (message) {
        case WM_TIMER:
            if (self->m_oneShotId != 0 && wParam == self->m_oneShotId) {
                self->FireOneShot();
            } else {
                self->m_events.OnTimer(static_cast<unsigned>(wParam));
            }
            return TRUE;
        case kNotifyMessage:
            self->m_events.OnNotify(static_cast<unsigned>(wParam));
            return TRUE;
        case WM_SIZE:
            self->m_events.OnSize(LOWORD(lParam), HIWORD(lParam));
            return TRUE;
        case WM_GETMINMAXINFO:
            if (self->m_leastClient.cx > 0) {
                // In the frame's style now: with the caption or without.
                const SIZE least = self->FrameSize(self->m_leastClient.cx, self->m_leastClient.cy);
                auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
                limits->ptMinTrackSize = POINT{least.cx, least.cy};
            }
            return TRUE;

        case WM_COMMAND:
            if (LOWORD(wParam) == self->m_layout.controlId && HIWORD(wParam) == STN_DBLCLK) {
                self->m_events.OnControlDoubleClick(self->m_layout.controlId);
            } else if (LOWORD(wParam) == IDCANCEL) {
                self->m_events.OnCancel();
            } else if (LOWORD(wParam) == IDOK) {
                self->EndDialog(IDOK);
            }
            return TRUE;
        case WM_CLOSE:
            self->m_events.OnCancel();
            return TRUE;
        case WM_CONTEXTMENU:
            // From the keyboard (the Menu key, Shift+F10) its point is -1, -1.
            self->m_events.OnContextMenu(lParam != -1);
            return TRUE;
        case WM_ENDSESSION:
            // The session ends: the window goes its own way, the sound first.
            if (wParam) {
                self->m_events.OnCancel();
            }
            return TRUE;
        case WM_HELP:
            return TRUE;  // no help
        default:
            return FALSE;
        }
    }

    const DialogTemplate m_layout;
    DialogEvents& m_events;
    HWND m_window = nullptr;
    HWND m_tip = nullptr;  // destroyed with its owner, the dialog
    Win32Control m_face;
    std::wstring m_tipText;
    WaitableTimer m_timer;
    unsigned m_oneShotId = 0;  // 0: no one-shot yet
    bool m_oneShotArmed = false;
    bool m_ended = false;
    bool m_placed = false;  // by SetPlace, not centred
    SIZE m_leastClient{0, 0};
    int m_result = 0;
};

}  // namespace

std::unique_ptr<Dialog> MakeDialog(const DialogTemplate& layout, DialogEvents& events)
{
    return std::make_unique<Win32Dialog>(layout, events);
}

}  // namespace platform

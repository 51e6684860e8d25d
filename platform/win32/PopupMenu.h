// The context menu's handle, owned.
#pragma once

#include <windows.h>

namespace platform {

// A popup menu, destroyed with its owner.
class PopupMenu {
public:
    PopupMenu() : m_menu(CreatePopupMenu()) {}
    ~PopupMenu()
    {
        if (m_menu != nullptr) {
            DestroyMenu(m_menu);
        }
    }
    PopupMenu(const PopupMenu&) = delete;
    PopupMenu& operator=(const PopupMenu&) = delete;
    HMENU Get() const { return m_menu; }

private:
    HMENU m_menu;
};

}  // namespace platform

// The clock's dialog template and its program name, from its resources
// (res/resource.h, which clock.rc compiles for Windows), for the window
// layer.
#pragma once

#include "platform/Window.h"

// The window: titled 時計, its face the one static control.
platform::DialogTemplate ClockDialogTemplate();

// The time servers' dialog.
platform::ServersDialog ServersDialogTemplate();

// The program's name to the desktop: its entry sntp-clock.desktop, the
// window's WM_CLASS and its Wayland app id.
const char* ClockApplicationId();

// The alarms' dialog on Win32, modal over its owner (see AlarmsDialog).
#pragma once

#include <windows.h>

#include "platform/Window.h"

namespace platform {

void EditAlarmsIn(HWND owner, const AlarmsDialog& texts, AlarmsDialogOwner& alarms);

}  // namespace platform

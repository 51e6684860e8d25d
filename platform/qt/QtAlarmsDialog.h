// The alarms' dialog as Qt widgets (see platform::AlarmsDialog).
#pragma once

#include <QWidget>

#include "platform/Window.h"

namespace platform {

void RunAlarmsDialog(QWidget* parent, const AlarmsDialog& texts, AlarmsDialogOwner& owner);

}  // namespace platform

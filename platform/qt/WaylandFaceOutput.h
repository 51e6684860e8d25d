// Painting through Qt on Wayland, each frame with the compositor's
// presentation feedback (wp_presentation): when it was shown, on which
// refresh, and how the compositor knows.
#pragma once

#include <memory>

#include "platform/qt/FaceOutput.h"

class QWidget;

namespace platform {

// The output where the program runs on Wayland and the compositor offers
// wp_presentation; nullptr elsewhere.
std::unique_ptr<FaceOutput> MakeWaylandFaceOutput(QWidget& face);

}  // namespace platform

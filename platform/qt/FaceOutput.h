// Where the face's pixels go, chosen once for its window: painted through
// Qt's backing store, or put straight into the face's own X window.
#pragma once

#include <QSize>

#include <functional>
#include <memory>

#include "platform/Presentation.h"

class QPainter;
class QWidget;

namespace platform {

class FaceOutput {
public:
    // Paints the whole face with painter onto a device of size, in the
    // face's logical pixels.
    using Painter = std::function<void(QPainter& painter, QSize size)>;

    virtual ~FaceOutput() = default;

    // From the face's paint event. false where the output cannot serve the
    // face's window any more.
    virtual bool OnPaintEvent(const Painter& paint) = 0;
    // Shows the face as it is now before it returns; false as above.
    virtual bool RedrawNow(const Painter& paint) = 0;
    // Whether the output draws past Qt, so that the face lends Qt no engine.
    virtual bool DrawsPastQt() const = 0;
    // When its frames were shown, where the window system tells.
    virtual Presentation* GetPresentation() { return nullptr; }
};

// Painting through Qt, which converts to any screen's pixels.
std::unique_ptr<FaceOutput> MakeQtFaceOutput(QWidget& face);

// Frames put into the face's own X window where the program runs on X11
// and the window takes their pixels as they are; painting through Qt with
// presentation feedback where it runs on Wayland and the compositor gives
// it (a build with it); else painting through Qt.
// Makes the top-level's native window, if not yet made, to learn its visual.
std::unique_ptr<FaceOutput> ChooseFaceOutput(QWidget& face);

}  // namespace platform

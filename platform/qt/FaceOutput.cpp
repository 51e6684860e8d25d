#include "platform/qt/FaceOutput.h"

#include <QPainter>
#include <QWidget>

#include "platform/qt/WaylandFaceOutput.h"
#include "platform/qt/X11FaceOutput.h"

namespace platform {

namespace {

class QtFaceOutput final : public FaceOutput {
public:
    explicit QtFaceOutput(QWidget& face) : m_face(face) {}

    bool OnPaintEvent(const Painter& paint) override
    {
        QPainter painter(&m_face);
        paint(painter, m_face.size());
        return true;
    }

    bool RedrawNow(const Painter&) override
    {
        m_face.repaint();
        return true;
    }

    bool DrawsPastQt() const override { return false; }

private:
    QWidget& m_face;
};

}  // namespace

std::unique_ptr<FaceOutput> MakeQtFaceOutput(QWidget& face)
{
    return std::make_unique<QtFaceOutput>(face);
}

std::unique_ptr<FaceOutput> ChooseFaceOutput(QWidget& face)
{
    if (X11FaceOutput::Serves(face)) {
        return std::make_unique<X11FaceOutput>(face);
    }
#if CLOCK_PRESENTATION_FEEDBACK
    if (std::unique_ptr<FaceOutput> presented = MakeWaylandFaceOutput(face)) {
        return presented;
    }
#endif
    return MakeQtFaceOutput(face);
}

}  // namespace platform

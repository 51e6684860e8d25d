#include "platform/qt/X11FaceOutput.h"

#include <QPainter>
#include <QWidget>

namespace platform {

bool X11FaceOutput::Serves(QWidget& face)
{
    if (!X11FrameOutput::Available()) {
        return false;
    }
    // The face's own window takes the visual of the top-level's.
    X11FrameOutput frames;
    return frames.Takes(static_cast<std::uint32_t>(face.window()->winId()));
}

X11FaceOutput::X11FaceOutput(QWidget& face) : m_face(face)
{
    face.setAttribute(Qt::WA_NativeWindow);
    face.setAttribute(Qt::WA_PaintOnScreen);
}

X11FaceOutput::~X11FaceOutput()
{
    // Qt paints the face again, into its window as into any other.
    m_face.setAttribute(Qt::WA_PaintOnScreen, false);
}

bool X11FaceOutput::OnPaintEvent(const Painter& paint)
{
    return Draw(paint);
}

bool X11FaceOutput::RedrawNow(const Painter& paint)
{
    return !m_face.isVisible() || Draw(paint);
}

bool X11FaceOutput::Draw(const Painter& paint)
{
    const qreal ratio = m_face.devicePixelRatioF();
    const QSize pixels = (QSizeF(m_face.size()) * ratio).toSize();
    if (pixels.isEmpty()) {
        return true;
    }
    const QSize framePixels = pixels.boundedTo(QSize(kMaxFrameSide, kMaxFrameSide));
    if (m_frame.size() != framePixels) {
        m_frame = QImage(framePixels, QImage::Format_RGB32);
        m_frame.setDevicePixelRatio(ratio);
    }
    {
        QPainter painter(&m_frame);
        paint(painter, framePixels == pixels ? m_face.size()
                                             : (QSizeF(framePixels) / ratio).toSize());
    }
    return m_output.Put(static_cast<std::uint32_t>(m_face.winId()), m_frame, pixels);
}

}  // namespace platform

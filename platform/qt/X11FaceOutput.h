// The face painted into a frame it keeps and put into its own X window in
// one request: the same pixels as through Qt's backing store, for less CPU
// each second.
#pragma once

#include <QImage>

#include "platform/qt/FaceOutput.h"
#include "platform/qt/X11FrameOutput.h"

namespace platform {

// The frame's largest side in device pixels. A larger face is painted at
// this size and stretched onto its window by the X server, so that a huge
// window costs the program no more than this.
inline constexpr int kMaxFrameSide = 4096;

class X11FaceOutput final : public FaceOutput {
public:
    // Gives face an X window of its own, which Qt leaves to this output.
    explicit X11FaceOutput(QWidget& face);

    bool OnPaintEvent(const Painter& paint) override;
    bool RedrawNow(const Painter& paint) override;
    bool DrawsPastQt() const override { return true; }

private:
    bool Draw(const Painter& paint);

    QWidget& m_face;
    X11FrameOutput m_output;
    QImage m_frame;
};

}  // namespace platform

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
    // Whether the program runs on X11 and face's window takes RGB32 frames
    // as they are (not a 16-bit screen); makes the top-level's native
    // window, if not yet made, to learn its visual.
    static bool Serves(QWidget& face);

    // Gives face an X window of its own, which Qt leaves to this output
    // until the output goes.
    explicit X11FaceOutput(QWidget& face);
    ~X11FaceOutput() override;
    X11FaceOutput(const X11FaceOutput&) = delete;
    X11FaceOutput& operator=(const X11FaceOutput&) = delete;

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

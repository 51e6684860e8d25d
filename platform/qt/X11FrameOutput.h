// A widget's frames put straight into its own X window, past Qt's backing
// store: for a face repainted once a second, one PutImage of a frame the
// widget keeps is all the flip needs.
#pragma once

#include <QImage>
#include <QSize>

#include <cstdint>
#include <optional>

struct xcb_connection_t;

namespace platform {

class X11FrameOutput {
public:
    // Whether the program runs on X11, where a widget can have an X window.
    static bool Available();

    X11FrameOutput();
    ~X11FrameOutput();
    X11FrameOutput(const X11FrameOutput&) = delete;
    X11FrameOutput& operator=(const X11FrameOutput&) = delete;

    // Whether window takes RGB32 pixels as they are (not a 16-bit screen).
    bool Takes(std::uint32_t window);

    // Puts frame (Format_RGB32, in device pixels) at the top left of window,
    // stretched onto target device pixels where it is smaller; unstretched
    // where the server has no Render extension. false, with nothing sent,
    // where the window does not take the frame's pixels.
    bool Put(std::uint32_t window, const QImage& frame, QSize target);

private:
    void PutRows(std::uint32_t drawable, const QImage& frame);
    bool PutStretched(const QImage& frame, QSize target);
    bool PrepareStretch(QSize frameSize);
    void FreePixmap();
    void FreeStretch();
    void FreeGc();

    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_window = 0;  // the window the members below are for
    std::uint32_t m_gc = 0;
    std::uint8_t m_depth = 0;  // of m_window; 0 when it does not take RGB32 frames
    std::uint32_t m_visual = 0;
    // The stretch: the frame in a pixmap, drawn onto the window through Render.
    std::uint32_t m_windowPicture = 0;
    std::uint32_t m_pixmap = 0;
    std::uint32_t m_pixmapPicture = 0;
    QSize m_pixmapSize;
    // Render's format for m_window's visual, asked once; 0 where the server
    // has none.
    std::optional<std::uint32_t> m_renderFormat;
};

}  // namespace platform

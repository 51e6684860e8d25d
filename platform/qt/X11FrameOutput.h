// A widget's frames put straight into its own X window, past Qt's backing
// store. For a face repainted once a second, a repaint through the backing
// store (its sync, and its copy through a server-side pixmap) was about half
// of each second's CPU; one PutImage of a frame the widget keeps is all the
// flip needs.
#pragma once

#include <QImage>

#include <cstdint>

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

    // Puts frame (Format_RGB32, in device pixels) at the top left of window.
    // false, with nothing sent, where the window does not take RGB32 pixels
    // as they are (a 16-bit screen): the caller leaves such a window to Qt.
    bool Put(std::uint32_t window, const QImage& frame);

private:
    bool Prepare(std::uint32_t window);
    void FreeGc();

    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_window = 0;  // the window m_gc and m_depth are for
    std::uint32_t m_gc = 0;
    std::uint8_t m_depth = 0;  // of m_window; 0 when it does not take RGB32 frames
};

}  // namespace platform

#include "platform/qt/X11FrameOutput.h"

#include <algorithm>

#include "platform/qt/X11PixelLayout.h"
#include "platform/qt/XcbConnection.h"

namespace platform {

namespace {

// The layout of window's pixels; depth 0 when the server does not say.
X11PixelLayout LayoutOf(xcb_connection_t* connection, xcb_window_t window)
{
    X11PixelLayout layout;
    const xcb_get_geometry_cookie_t geometryAsked = xcb_get_geometry(connection, window);
    const xcb_get_window_attributes_cookie_t attributesAsked =
        xcb_get_window_attributes(connection, window);
    const XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, geometryAsked, nullptr));
    const XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, attributesAsked, nullptr));
    if (!geometry || !attributes) {
        return layout;
    }
    const xcb_setup_t* setup = xcb_get_setup(connection);
    layout.depth = geometry->depth;
    layout.lsbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem != 0;
         xcb_format_next(&format)) {
        if (format.data->depth == geometry->depth) {
            layout.bitsPerPixel = format.data->bits_per_pixel;
            layout.scanlinePad = format.data->scanline_pad;
        }
    }
    for (auto screen = xcb_setup_roots_iterator(setup); screen.rem != 0; xcb_screen_next(&screen)) {
        for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem != 0;
             xcb_depth_next(&depth)) {
            for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem != 0;
                 xcb_visualtype_next(&visual)) {
                if (visual.data->visual_id == attributes->visual) {
                    layout.trueColor = visual.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR;
                    layout.redMask = visual.data->red_mask;
                    layout.greenMask = visual.data->green_mask;
                    layout.blueMask = visual.data->blue_mask;
                }
            }
        }
    }
    return layout;
}

}  // namespace

bool X11FrameOutput::Available()
{
    return XcbConnection() != nullptr;
}

X11FrameOutput::X11FrameOutput() : m_connection(XcbConnection())
{
}

X11FrameOutput::~X11FrameOutput()
{
    FreeGc();
}

void X11FrameOutput::FreeGc()
{
    if (m_gc != 0) {
        xcb_free_gc(m_connection, m_gc);
        m_gc = 0;
    }
}

bool X11FrameOutput::Prepare(std::uint32_t window)
{
    if (window == m_window) {
        return m_depth != 0;
    }
    // Qt may make the widget's X window anew, under a new id.
    FreeGc();
    m_window = window;
    m_depth = 0;
    if (m_connection == nullptr) {
        return false;
    }
    const X11PixelLayout layout = LayoutOf(m_connection, window);
    if (!TakesRgb32(layout)) {
        return false;
    }
    m_depth = static_cast<std::uint8_t>(layout.depth);
    m_gc = xcb_generate_id(m_connection);
    xcb_create_gc(m_connection, m_gc, window, 0, nullptr);
    return true;
}

bool X11FrameOutput::Put(std::uint32_t window, const QImage& frame)
{
    if (frame.format() != QImage::Format_RGB32 || !Prepare(window)) {
        return false;
    }
    const int stride = static_cast<int>(frame.bytesPerLine());
    const int rows = RowsPerPutImage(
        xcb_get_maximum_request_length(m_connection) * std::uint64_t{4}, stride);
    for (int top = 0; top < frame.height(); top += rows) {
        const int height = std::min(rows, frame.height() - top);
        xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, m_gc,
                      static_cast<std::uint16_t>(frame.width()), static_cast<std::uint16_t>(height),
                      0, static_cast<std::int16_t>(top), 0, m_depth,
                      static_cast<std::uint32_t>(height * stride), frame.constScanLine(top));
    }
    xcb_flush(m_connection);
    return true;
}

}  // namespace platform

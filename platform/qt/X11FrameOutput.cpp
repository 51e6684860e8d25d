#include "platform/qt/X11FrameOutput.h"

#include <xcb/render.h>

#include <algorithm>
#include <cstring>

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
    layout.visual = attributes->visual;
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

// Render's picture format for visual; 0 where the server has none.
xcb_render_pictformat_t RenderFormatFor(xcb_connection_t* connection, xcb_visualid_t visual)
{
    const xcb_query_extension_reply_t* render = xcb_get_extension_data(connection, &xcb_render_id);
    if (render == nullptr || !render->present) {
        return 0;
    }
    const xcb_render_query_pict_formats_cookie_t asked = xcb_render_query_pict_formats(connection);
    const XcbReply<xcb_render_query_pict_formats_reply_t> formats(
        xcb_render_query_pict_formats_reply(connection, asked, nullptr));
    if (!formats) {
        return 0;
    }
    for (auto screen = xcb_render_query_pict_formats_screens_iterator(formats.get());
         screen.rem != 0; xcb_render_pictscreen_next(&screen)) {
        for (auto depth = xcb_render_pictscreen_depths_iterator(screen.data); depth.rem != 0;
             xcb_render_pictdepth_next(&depth)) {
            for (auto found = xcb_render_pictdepth_visuals_iterator(depth.data); found.rem != 0;
                 xcb_render_pictvisual_next(&found)) {
                if (found.data->visual == visual) {
                    return found.data->format;
                }
            }
        }
    }
    return 0;
}

xcb_render_fixed_t Fixed(double value)
{
    return static_cast<xcb_render_fixed_t>(value * 65536.0);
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
    FreeStretch();
    FreeGc();
}

void X11FrameOutput::FreePixmap()
{
    if (m_pixmapPicture != 0) {
        xcb_render_free_picture(m_connection, m_pixmapPicture);
        m_pixmapPicture = 0;
    }
    if (m_pixmap != 0) {
        xcb_free_pixmap(m_connection, m_pixmap);
        m_pixmap = 0;
    }
    m_pixmapSize = QSize();
}

void X11FrameOutput::FreeStretch()
{
    FreePixmap();
    if (m_windowPicture != 0) {
        xcb_render_free_picture(m_connection, m_windowPicture);
        m_windowPicture = 0;
    }
    m_renderFormat.reset();
}

void X11FrameOutput::FreeGc()
{
    if (m_gc != 0) {
        xcb_free_gc(m_connection, m_gc);
        m_gc = 0;
    }
}

bool X11FrameOutput::Takes(std::uint32_t window)
{
    if (window == m_window) {
        return m_depth != 0;
    }
    // Qt may make the widget's X window anew, under a new id.
    FreeStretch();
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
    m_visual = layout.visual;
    m_gc = xcb_generate_id(m_connection);
    xcb_create_gc(m_connection, m_gc, window, 0, nullptr);
    return true;
}

bool X11FrameOutput::Put(std::uint32_t window, const QImage& frame, QSize target)
{
    if (frame.format() != QImage::Format_RGB32 || !Takes(window)) {
        return false;
    }
    if ((target.width() <= frame.width() && target.height() <= frame.height())
        || !PutStretched(frame, target)) {
        PutRows(window, frame);
    }
    xcb_flush(m_connection);
    return true;
}

void X11FrameOutput::PutRows(std::uint32_t drawable, const QImage& frame)
{
    const int stride = static_cast<int>(frame.bytesPerLine());
    const int rows = RowsPerPutImage(
        xcb_get_maximum_request_length(m_connection) * std::uint64_t{4}, stride);
    for (int top = 0; top < frame.height(); top += rows) {
        const int height = std::min(rows, frame.height() - top);
        xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, m_gc,
                      static_cast<std::uint16_t>(frame.width()), static_cast<std::uint16_t>(height),
                      0, static_cast<std::int16_t>(top), 0, m_depth,
                      static_cast<std::uint32_t>(height * stride), frame.constScanLine(top));
    }
}

bool X11FrameOutput::PutStretched(const QImage& frame, QSize target)
{
    if (!PrepareStretch(frame.size())) {
        return false;
    }
    PutRows(m_pixmap, frame);
    // The transform maps the window's pixels onto the frame's.
    const double x = static_cast<double>(frame.width()) / target.width();
    const double y = static_cast<double>(frame.height()) / target.height();
    const xcb_render_transform_t transform{Fixed(x), 0, 0, 0, Fixed(y), 0, 0, 0, Fixed(1.0)};
    xcb_render_set_picture_transform(m_connection, m_pixmapPicture, transform);
    xcb_render_composite(m_connection, XCB_RENDER_PICT_OP_SRC, m_pixmapPicture, XCB_NONE,
                         m_windowPicture, 0, 0, 0, 0, 0, 0,
                         static_cast<std::uint16_t>(target.width()),
                         static_cast<std::uint16_t>(target.height()));
    return true;
}

bool X11FrameOutput::PrepareStretch(QSize frameSize)
{
    if (!m_renderFormat) {
        m_renderFormat = RenderFormatFor(m_connection, m_visual);
        if (*m_renderFormat != 0) {
            m_windowPicture = xcb_generate_id(m_connection);
            xcb_render_create_picture(m_connection, m_windowPicture, m_window, *m_renderFormat, 0,
                                      nullptr);
        }
    }
    const xcb_render_pictformat_t format = *m_renderFormat;
    if (format == 0) {
        return false;
    }
    if (m_pixmap != 0 && m_pixmapSize == frameSize) {
        return true;
    }
    // A frame of another size: the window's picture stays, the pixmap goes.
    FreePixmap();
    m_pixmap = xcb_generate_id(m_connection);
    xcb_create_pixmap(m_connection, m_depth, m_pixmap, m_window,
                      static_cast<std::uint16_t>(frameSize.width()),
                      static_cast<std::uint16_t>(frameSize.height()));
    // Edges padded, so that filtering near them blends with the frame's
    // own pixels rather than with nothing.
    const std::uint32_t repeat = XCB_RENDER_REPEAT_PAD;
    m_pixmapPicture = xcb_generate_id(m_connection);
    xcb_render_create_picture(m_connection, m_pixmapPicture, m_pixmap, format,
                              XCB_RENDER_CP_REPEAT, &repeat);
    static constexpr char kFilter[] = "bilinear";
    xcb_render_set_picture_filter(m_connection, m_pixmapPicture,
                                  static_cast<std::uint16_t>(std::strlen(kFilter)), kFilter, 0,
                                  nullptr);
    m_pixmapSize = frameSize;
    return true;
}

}  // namespace platform

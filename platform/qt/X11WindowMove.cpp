#include "platform/qt/X11WindowMove.h"

#include <cstring>

#include "platform/qt/XcbConnection.h"

namespace platform {

namespace {

// _NET_WM_MOVERESIZE, from the Extended Window Manager Hints.
constexpr std::uint32_t kSizeTopLeft = 0;
constexpr std::uint32_t kSizeTop = 1;
constexpr std::uint32_t kSizeTopRight = 2;
constexpr std::uint32_t kSizeRight = 3;
constexpr std::uint32_t kSizeBottomRight = 4;
constexpr std::uint32_t kSizeBottom = 5;
constexpr std::uint32_t kSizeBottomLeft = 6;
constexpr std::uint32_t kSizeLeft = 7;
constexpr std::uint32_t kMove = 8;
constexpr std::uint32_t kSourceApplication = 1;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

bool WindowManagerSupports(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t atom)
{
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, root, Atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM,
                         0, 4096),
        nullptr));
    if (!reply || reply->format != 32) {
        return false;
    }
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i) {
        if (atoms[i] == atom) {
            return true;
        }
    }
    return false;
}

bool StartMoveResize(QWindow& window, QPoint pressedAtGlobal, std::uint32_t direction)
{
    xcb_connection_t* connection = XcbConnection();
    if (connection == nullptr) {
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t moveResize = Atom(connection, "_NET_WM_MOVERESIZE");
    if (moveResize == XCB_ATOM_NONE || !WindowManagerSupports(connection, root, moveResize)) {
        return false;
    }
    const QPoint anchor = pressedAtGlobal * window.devicePixelRatio();
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window.winId());
    message.type = moveResize;
    message.data.data32[0] = static_cast<std::uint32_t>(anchor.x());
    message.data.data32[1] = static_cast<std::uint32_t>(anchor.y());
    message.data.data32[2] = direction;
    message.data.data32[3] = 1;  // the left button
    message.data.data32[4] = kSourceApplication;
    // The window manager takes the pointer over from our implicit grab.
    xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
    return true;
}

}  // namespace

bool StartX11WindowMove(QWindow& window, QPoint pressedAtGlobal)
{
    return StartMoveResize(window, pressedAtGlobal, kMove);
}

bool StartX11WindowResize(QWindow& window, QPoint pressedAtGlobal, Qt::Edges edges)
{
    const bool left = edges & Qt::LeftEdge;
    const bool right = edges & Qt::RightEdge;
    std::uint32_t direction = left ? kSizeLeft : kSizeRight;
    if (edges & Qt::TopEdge) {
        direction = left ? kSizeTopLeft : right ? kSizeTopRight : kSizeTop;
    } else if (edges & Qt::BottomEdge) {
        direction = left ? kSizeBottomLeft : right ? kSizeBottomRight : kSizeBottom;
    }
    return StartMoveResize(window, pressedAtGlobal, direction);
}

}  // namespace platform

// The window manager's interactive move or resize of a top-level window on
// X11, anchored at the point where the button went down rather than where
// the pointer is now, so that the point pressed stays under the pointer
// however late the window manager takes over.
#pragma once

#include <QPoint>
#include <QWindow>

namespace platform {

// false when not on X11 or the window manager has no _NET_WM_MOVERESIZE.
bool StartX11WindowMove(QWindow& window, QPoint pressedAtGlobal);
// edges: the edges or the corner that follow the pointer.
bool StartX11WindowResize(QWindow& window, QPoint pressedAtGlobal, Qt::Edges edges);

}  // namespace platform

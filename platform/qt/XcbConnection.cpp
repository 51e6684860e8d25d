#include "platform/qt/XcbConnection.h"

#include <QGuiApplication>

namespace platform {

xcb_connection_t* XcbConnection()
{
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

}  // namespace platform

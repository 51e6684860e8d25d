// The program's connection to the X server, as Qt holds it, and xcb's
// replies held until they go out of scope.
#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace platform {

// nullptr when the program does not run on X11.
xcb_connection_t* XcbConnection();

struct XcbFreeDeleter {
    void operator()(void* reply) const { std::free(reply); }
};
// A reply of xcb's, which the caller frees with free().
template <typename T>
using XcbReply = std::unique_ptr<T, XcbFreeDeleter>;

}  // namespace platform

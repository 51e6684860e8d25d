// What the X server says of a window's pixels, and whether a frame painted
// by Qt can be sent to it byte for byte.
#pragma once

#include <cstdint>

namespace platform {

struct X11PixelLayout {
    int depth = 0;
    int bitsPerPixel = 0;
    int scanlinePad = 0;
    bool lsbFirst = false;  // the server's image byte order
    bool trueColor = false;
    std::uint32_t redMask = 0;
    std::uint32_t greenMask = 0;
    std::uint32_t blueMask = 0;
    std::uint32_t visual = 0;
};

// Whether a QImage in Format_RGB32 (0xffRRGGBB in this machine's byte
// order, rows of whole 32-bit words) is already in the window's layout.
bool TakesRgb32(const X11PixelLayout& layout);

// Rows of stride bytes that fit in one PutImage request of at most
// maxRequestBytes, its header included; at least one, at most 65535.
int RowsPerPutImage(std::uint64_t maxRequestBytes, int stride);

}  // namespace platform

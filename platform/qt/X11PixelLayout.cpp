#include "platform/qt/X11PixelLayout.h"

#include <algorithm>

namespace platform {

namespace {

constexpr std::uint64_t kPutImageHeaderBytes = 24;
constexpr bool kMachineLsbFirst = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

}  // namespace

bool TakesRgb32(const X11PixelLayout& layout)
{
    // The alpha byte is padding at depth 24 and opaque at depth 32.
    return (layout.depth == 24 || layout.depth == 32) && layout.bitsPerPixel == 32
        && layout.scanlinePad == 32 && layout.lsbFirst == kMachineLsbFirst && layout.trueColor
        && layout.redMask == 0xFF0000 && layout.greenMask == 0xFF00 && layout.blueMask == 0xFF;
}

int RowsPerPutImage(std::uint64_t maxRequestBytes, int stride)
{
    if (stride <= 0 || maxRequestBytes <= kPutImageHeaderBytes) {
        return 1;
    }
    const std::uint64_t rows =
        (maxRequestBytes - kPutImageHeaderBytes) / static_cast<std::uint64_t>(stride);
    // An X image is at most 65535 rows high.
    return static_cast<int>(std::clamp<std::uint64_t>(rows, 1, 65535));
}

}  // namespace platform

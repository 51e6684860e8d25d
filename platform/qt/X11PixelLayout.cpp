#include "platform/qt/X11PixelLayout.h"

#include <algorithm>

namespace platform {

namespace {

constexpr std::uint32_t kPutImageHeaderBytes = 24;
constexpr bool kMachineLsbFirst = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

}  // namespace

bool TakesRgb32(const X11PixelLayout& layout)
{
    // The alpha byte is padding at depth 24 and opaque at depth 32.
    return (layout.depth == 24 || layout.depth == 32) && layout.bitsPerPixel == 32
        && layout.scanlinePad == 32 && layout.lsbFirst == kMachineLsbFirst && layout.trueColor
        && layout.redMask == 0xFF0000 && layout.greenMask == 0xFF00 && layout.blueMask == 0xFF;
}

int RowsPerPutImage(std::uint32_t maxRequestBytes, int stride)
{
    if (stride <= 0 || maxRequestBytes <= kPutImageHeaderBytes) {
        return 1;
    }
    return static_cast<int>(std::max<std::uint32_t>(
        1, (maxRequestBytes - kPutImageHeaderBytes) / static_cast<std::uint32_t>(stride)));
}

}  // namespace platform

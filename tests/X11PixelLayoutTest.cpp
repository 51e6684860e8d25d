// Which X windows the face's frames can be sent to byte for byte, and how a
// frame larger than one request is split.
#include <gtest/gtest.h>

#include "platform/qt/X11PixelLayout.h"

namespace {

using platform::X11PixelLayout;

constexpr bool kLsbFirst = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

X11PixelLayout Rgb24()
{
    return {24, 32, 32, kLsbFirst, true, 0xFF0000, 0xFF00, 0xFF};
}

TEST(X11PixelLayoutTest, OnlyThirtyTwoBitTrueColourInTheMachinesOrderTakesRgb32)
{
    struct Row {
        const char* what;
        X11PixelLayout layout;
        bool takes;
    };
    X11PixelLayout argb = Rgb24();
    argb.depth = 32;
    X11PixelLayout rgb16 = {16, 16, 32, kLsbFirst, true, 0xF800, 0x7E0, 0x1F};
    X11PixelLayout packed24 = Rgb24();
    packed24.bitsPerPixel = 24;
    X11PixelLayout otherOrder = Rgb24();
    otherOrder.lsbFirst = !kLsbFirst;
    X11PixelLayout bgr = Rgb24();
    bgr.redMask = 0xFF;
    bgr.blueMask = 0xFF0000;
    X11PixelLayout directColour = Rgb24();
    directColour.trueColor = false;
    X11PixelLayout bytePadded = Rgb24();
    bytePadded.scanlinePad = 8;
    const Row rows[] = {
        {"depth 24", Rgb24(), true},
        {"depth 32 (ARGB visual)", argb, true},
        {"depth 16", rgb16, false},
        {"24 bits a pixel", packed24, false},
        {"the other byte order", otherOrder, false},
        {"blue in the high byte", bgr, false},
        {"not TrueColor", directColour, false},
        {"rows padded to bytes", bytePadded, false},
        {"nothing known", X11PixelLayout{}, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(platform::TakesRgb32(row.layout), row.takes) << row.what;
    }
}

TEST(X11PixelLayoutTest, RowsPerPutImageFillARequestWithWholeRows)
{
    struct Row {
        std::uint64_t maxRequestBytes;
        int stride;
        int rows;
    };
    const Row rows[] = {
        {262140, 464, 564},    // (262140 - 24) / 464, the core protocol's limit
        {16777212, 7680, 2184},  // BIG-REQUESTS, a 1920-pixel frame
        {24 + 464, 464, 1},    // exactly one row
        {24 + 463, 464, 1},    // not even one: a row at a time still
        {24, 464, 1},
        {0, 464, 1},
        {1000, 0, 1},
        {std::uint64_t{0xFFFFFFFF} * 4, 4, 65535},  // the largest a server can name
    };
    for (const Row& row : rows) {
        EXPECT_EQ(platform::RowsPerPutImage(row.maxRequestBytes, row.stride), row.rows)
            << row.maxRequestBytes << " bytes, rows of " << row.stride;
    }
}

}  // namespace

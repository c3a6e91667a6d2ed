/*
 * Checks bitmap descriptions against the program's limits and builds the 32-bit one.
 */
#include "platform/PictureDecoder.h"

#include <algorithm>
#include <limits>

namespace {

bool IsSupportedDepth(std::uint16_t bitsPerPixel) {
    switch (bitsPerPixel) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool IsSupportedBitmapDescription(const BitmapDescription& d) {
    if (d.planes != 1 || !IsSupportedDepth(d.bitsPerPixel)) return false;
    // Both sides are at least 1 from here on, so the line length accepted below is positive too
    // and the unsigned casts keep its value.
    if (d.width < 1 || d.height < 1 || d.width > kMaxBitmapSide || d.height > kMaxBitmapSide) {
        return false;
    }
    // Width 10 at 1 bit per pixel needs 2 bytes and pads to 4, so line lengths 2 to 4 pass.
    const std::int64_t minLine = (std::int64_t{d.width} * d.bitsPerPixel + 7) / 8;
    const std::int64_t maxLine = (minLine + 3) / 4 * 4;
    if (d.bytesPerLine < minLine || d.bytesPerLine > maxLine) return false;
    // The side limits alone are not enough: 16384 by 16384 at 32 bits would take 1 GiB.
    return static_cast<std::uint64_t>(d.bytesPerLine) * static_cast<std::uint64_t>(d.height) <=
           kMaxBitmapBytes;
}

// Checks nothing itself: a width of 0 or 20000 gives a description that
// IsSupportedBitmapDescription refuses.
BitmapDescription Bitmap32Description(std::int32_t width, std::int32_t height) {
    BitmapDescription d;
    d.width = width;
    d.height = height;
    // Too wide a bitmap keeps an unusable line length rather than overflowing.
    d.bytesPerLine = static_cast<std::int32_t>(
        std::min<std::int64_t>(std::int64_t{width} * 4, std::numeric_limits<std::int32_t>::max()));
    d.planes = 1;
    d.bitsPerPixel = 32;
    return d;
}

/*
 * Scales a percentage to 0..255; clamping first keeps the product small, and 50 gives 12800 / 100
 * = 128.
 */
#include "model/PercentToByte.h"

std::uint8_t PercentToByte(std::int32_t percent) {
    if (percent <= 0) return 0;
    if (percent >= 100) return 255;
    return static_cast<std::uint8_t>((percent * 255 + 50) / 100);
}

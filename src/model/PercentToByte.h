#pragma once
// A percentage as the devices' one-byte level: 0 % is 0, 100 % is 255.

#include <cstdint>

// 0 for values at most 0, 255 for 100 and above, else percent * 2.55 rounded half up. Computed
// in integers: in binary floating point 50 * 2.55 + 0.5 falls just short of 128.
std::uint8_t PercentToByte(std::int32_t percent);

#pragma once
// Set points and switch points are kept as (degrees Celsius + 50) * 10, so that every
// temperature the devices handle is a non-negative whole number: 710 is 21.0 °C.
// Hystereses and offsets are plain tenths of a degree.

#include <cmath>
#include <cstdint>

inline constexpr std::int32_t kComfortSetPoint = 710;  // 21.0 °C
inline constexpr std::int32_t kEcoSetPoint = 680;      // 18.0 °C

inline std::int32_t EncodeTemperature(double celsius) {
    return static_cast<std::int32_t>(std::lround((celsius + 50.0) * 10.0));
}

// The tenths are counted from 0 °C before the division, so that the result is the double nearest
// the tenth (681 is 18.1, not 68.1 - 50 = 18.099999999999994, which a field would show).
inline double DecodeTemperature(std::int32_t encoded) {
    return (static_cast<double>(encoded) - 500.0) / 10.0;
}

// The setting dialogs cut a typed temperature down to its tenth (21.57 °C is kept as 21.5 °C).
// The allowance keeps a typed tenth whose binary form lies a hair below it (21.3) from falling
// to the tenth under it.
inline std::int32_t EncodeTemperatureTruncated(double celsius) {
    const double tenths = (celsius + 50.0) * 10.0;
    return static_cast<std::int32_t>(std::trunc(tenths + (tenths < 0 ? -1e-6 : 1e-6)));
}

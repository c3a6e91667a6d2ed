#pragma once
// Temperatures that the model keeps in tenths of a degree, as the sensor dialogs show and take
// them. Taking a typed value adds 0.09 away from zero before cutting toward zero, so that a value
// such as 21.3, which is a hair below 21.3 as a binary fraction, still stores 213.

#include <cstdint>

inline double TenthsToDegrees(std::int32_t tenths) {
    return tenths * 0.1;
}

// Only for values the dialog has range-checked (the cut must fit 32 bits).
inline std::int32_t DegreesToTenths(double degrees) {
    const double guarded = degrees >= 0 ? degrees + 0.09 : degrees - 0.09;
    return static_cast<std::int32_t>(guarded * 10);
}

#pragma once
// How the analog input's settings dialog shows a channel's switch point and hysteresis, which the
// installation overview prints the same way. Range types 0..2 count in device units (scale 4000,
// or 3200 above a base of 800 for 4..20 mA) mapped onto the channel's value range; the PT 1000
// counts in tenths of a degree, its switch point from -50 °C. Either is shown with the fewest
// decimals that still stand for its whole device units, without binary remainders.

#include <cstdint>

namespace analog_units {

inline constexpr int kPt1000 = 3;

struct DeviceUnits {
    double scale;
    double base;
};
DeviceUnits UnitsOf(int rangeType);

double ShownSwitchPoint(int rangeType, double minimum, double maximum, std::int32_t stored);
double ShownHysteresis(int rangeType, double minimum, double maximum, std::int32_t stored);

// The device units a switch point or hysteresis may take on a range type: a switch point within
// the value range (PT 1000: -50 .. 150 °C), a hysteresis of at least one unit up to the whole
// range (PT 1000: 0.2 .. 25 °C).
struct UnitBounds {
    std::int32_t lowest;
    std::int32_t highest;
};
UnitBounds SwitchPointBounds(int rangeType);
UnitBounds HysteresisBounds(int rangeType);

}  // namespace analog_units

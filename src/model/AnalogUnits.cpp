#include "model/AnalogUnits.h"

#include <cmath>

namespace analog_units {

namespace {

constexpr int kFourToTwentyMilliamps = 2;
// Pt 1000 switch points are kept as (°C + 50) * 10.
constexpr double kPt1000Zero = 500.0;
constexpr std::int32_t kPt1000HighestSwitchPoint = 2000;  // 150 °C
constexpr std::int32_t kPt1000LowestHysteresis = 2;
constexpr std::int32_t kPt1000HighestHysteresis = 250;

// The value of whole device units as a user reads it: the exact product of a fractional range
// start and the unit's width carries a binary remainder ("17,731750000000005"); the fewest
// decimals within a ten-millionth of a unit drop it, and read back as the same units.
double Readable(double exact, double unit) {
    constexpr int kMostDecimals = 15;
    const double tolerance = std::fabs(unit) * 1e-7;
    double scale = 1;
    for (int decimals = 0; decimals <= kMostDecimals; ++decimals, scale *= 10) {
        const double rounded = std::round(exact * scale) / scale;
        if (std::fabs(rounded - exact) <= tolerance) return rounded;
    }
    return exact;
}

}  // namespace

DeviceUnits UnitsOf(int rangeType) {
    return rangeType == kFourToTwentyMilliamps ? DeviceUnits{3200.0, 800.0}
                                               : DeviceUnits{4000.0, 0.0};
}

double ShownSwitchPoint(int rangeType, double minimum, double maximum, std::int32_t stored) {
    if (rangeType == kPt1000) {
        const auto raw = static_cast<std::int16_t>(static_cast<std::uint16_t>(stored));
        return (raw - kPt1000Zero) / 10.0;
    }
    const DeviceUnits u = UnitsOf(rangeType);
    const double unit = (maximum - minimum) / u.scale;
    return Readable(minimum + (stored - u.base) * (maximum - minimum) / u.scale, unit);
}

double ShownHysteresis(int rangeType, double minimum, double maximum, std::int32_t stored) {
    if (rangeType == kPt1000) return stored / 10.0;
    const double scale = UnitsOf(rangeType).scale;
    return Readable(stored * (maximum - minimum) / scale, (maximum - minimum) / scale);
}

UnitBounds SwitchPointBounds(int rangeType) {
    if (rangeType == kPt1000) return {0, kPt1000HighestSwitchPoint};
    const DeviceUnits u = UnitsOf(rangeType);
    return {static_cast<std::int32_t>(u.base), static_cast<std::int32_t>(u.base + u.scale)};
}

UnitBounds HysteresisBounds(int rangeType) {
    if (rangeType == kPt1000) return {kPt1000LowestHysteresis, kPt1000HighestHysteresis};
    return {1, static_cast<std::int32_t>(UnitsOf(rangeType).scale)};
}

}  // namespace analog_units

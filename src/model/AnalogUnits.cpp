#include "model/AnalogUnits.h"

namespace analog_units {

namespace {

constexpr int kFourToTwentyMilliamps = 2;
// Pt 1000 switch points are kept as (°C + 50) * 10.
constexpr double kPt1000Zero = 500.0;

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
    return minimum + (stored - u.base) * (maximum - minimum) / u.scale;
}

double ShownHysteresis(int rangeType, double minimum, double maximum, std::int32_t stored) {
    if (rangeType == kPt1000) return stored / 10.0;
    return stored * (maximum - minimum) / UnitsOf(rangeType).scale;
}

}  // namespace analog_units

/*
 * Converts between stored integers and the money, meter readings and power ranges shown to the
 * user. Power is signed, with consumption from 0 up and production below 0. Five boundaries
 * enclose four ranges: SpreadRanges makes them usable, CheckUpperBoundary tests one typed value
 * against its neighbours, and CanSwitchSign tells whether a boundary may change sides. These share
 * the same strict comparisons and must be changed together.
 */
#include "roommanager/EnergyValues.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace energy {

namespace {

// Added before truncating, as a decimal fraction may land just below its whole number: 0.29 * 100
// gives 28.999..., which would be cut to 28.
constexpr double kNudge = 1e-6;

bool Consumed(std::int32_t watts) {
    return watts >= 0;
}

bool Inside(std::int32_t value, std::int32_t low, std::int32_t high) {
    return value > low && value < high;
}

}  // namespace

bool FitsHundredths(double money) {
    return money >= kLowestMoney && money <= kHighestMoney;
}

std::int32_t HundredthsOf(double money) {
    if (std::isnan(money)) return 0;
    // The nudge works on the magnitude and the sign comes back afterwards, so -0.29 becomes -29
    // just as 0.29 becomes 29.
    const double magnitude = std::trunc(std::fabs(money) * 100.0 + kNudge);
    // Clamped before the cast, since converting a double outside the integer's range is undefined.
    const double hundredths = std::clamp(std::copysign(magnitude, money),
                                         double{std::numeric_limits<std::int32_t>::min()},
                                         double{std::numeric_limits<std::int32_t>::max()});
    return static_cast<std::int32_t>(hundredths);
}

double MoneyOf(std::int32_t hundredths) {
    return hundredths / 100.0;
}

// Rounds the count constant to a power of ten with limits near the middle of each decade: 30 to
// 299 gives 100.
double BaseValueDivisor(std::int32_t format, std::int32_t countConstant) {
    if (format == kUnitsPerPulse) return 1;
    if (countConstant < 3) return 1;
    if (countConstant < 30) return 10;
    if (countConstant < 300) return 100;
    if (countConstant < 3000) return 1000;
    return 1;
}

double ShownBaseValue(std::int32_t stored, std::int32_t format, std::int32_t countConstant) {
    // The stored bits are read as unsigned, so a stored -1 shows as 4294967295 before division.
    return static_cast<std::uint32_t>(stored) / BaseValueDivisor(format, countConstant);
}

std::int32_t StoredBaseValue(double shown, std::int32_t format, std::int32_t countConstant) {
    // Reverses ShownBaseValue: 1.5 with count constant 100 is stored as 150.
    const double value = std::trunc(shown * BaseValueDivisor(format, countConstant) + kNudge);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(std::clamp(value, 0.0, 4294967295.0)));
}

std::string UnitText(std::int32_t unit) {
    switch (unit) {
        case kKWh: return "kWh";
        case kCubicMetres: return "m3";
        case kLitres: return "l";
        case kWh: return "Wh ";
        default: return {};
    }
}

std::string TotalUnitText(std::int32_t unit) {
    switch (unit) {
        case kKWh: return "MWh";
        case kWh: return "kWh";
        default: return {};
    }
}

bool IsVolumeUnit(std::int32_t unit) {
    return unit == kCubicMetres || unit == kLitres;
}

// Keeps a boundary that lies strictly between its neighbours and otherwise moves it to the middle
// of its room. The order matters, as each step uses the boundaries already settled.
Boundaries SpreadRanges(RangeMode mode, std::int32_t b1, std::int32_t b2, std::int32_t b3) {
    switch (mode) {
        case RangeMode::Combined:
            if (!Inside(b1, -kMaxPower, b2 - 1)) b1 = (b2 - kMaxPower) / 2;
            if (!Inside(b2, b1, b3 - 1)) b2 = (b1 + b3) / 2;
            if (!Inside(b3, b2, kMaxPower - 1)) b3 = (b2 + kMaxPower) / 2;
            return {-kMaxPower, b1, b2, b3, kMaxPower};
        case RangeMode::Consumer:
            b1 = std::max(b1, 0);
            b2 = std::max(b2, 0);
            b3 = std::max(b3, 0);
            // Works from the top down, away from the fixed end at 0: three zeros become a half, a
            // quarter and an eighth of kMaxPower.
            if (!Inside(b3, b2, kMaxPower - 1)) b3 = (b2 + kMaxPower) / 2;
            if (!Inside(b2, b1, b3 - 1)) b2 = (b1 + b3) / 2;
            if (!Inside(b1, 0, b2 - 1)) b1 = b2 / 2;
            return {0, b1, b2, b3, kMaxPower};
        case RangeMode::Producer:
            b1 = std::min(b1, 0);
            b2 = std::min(b2, 0);
            b3 = std::min(b3, 0);
            // The mirror image, from the bottom up: three zeros become minus a half, a quarter and
            // an eighth of kMaxPower.
            if (!Inside(b1, -kMaxPower, b2 - 1)) b1 = (b2 - kMaxPower) / 2;
            if (!Inside(b2, b1, b3 - 1)) b2 = (b1 + b3) / 2;
            if (!Inside(b3, b2, -1)) b3 = b2 / 2;
            return {-kMaxPower, b1, b2, b3, 0};
    }
    return {};
}

RangeCheck CheckUpperBoundary(const Boundaries& b, int n, std::int32_t value) {
    RangeCheck check;
    if (n < 1 || n > 3) return {false, 0, 0};
    const auto at = [&b](int k) { return b[static_cast<std::size_t>(k)]; };
    const std::int32_t lower = n == 1 ? at(0) : at(n - 1) + 1;
    const std::int32_t upper = at(n + 1) - 1;
    std::int32_t lowLimit = 0;
    std::int32_t highLimit = 0;
    // The boundary lies strictly inside its room, as the ranges are spread when they are shown;
    // the limits named are the nearest values taken, so that typing one of them is taken.
    if (Consumed(value) == Consumed(lower)) {
        // A neighbour limits the value only when both have the same sign; otherwise its limit
        // stays 0. Between 100 and 500, lower is 101 and upper 499, so 102 to 498 are taken.
        lowLimit = std::abs(lower + 1);
        if (value <= lower) check.ok = false;
    }
    if (Consumed(value) == Consumed(at(n + 1))) {
        highLimit = std::abs(upper - 1);
        if (value >= upper) check.ok = false;
    }
    // Limits are magnitudes, so the order turns round for production: between -500 and -100 they
    // come out as 498 and 102.
    check.low = std::min(lowLimit, highLimit);
    check.high = std::max(lowLimit, highLimit);
    return check;
}

std::int32_t SignCode(std::int32_t watts) {
    return Consumed(watts) ? kConsumedSign : kProducedSign;
}

std::int32_t SignedWatts(std::int32_t shown, std::int32_t signCode) {
    return signCode == kProducedSign ? -shown : shown;
}

// A range starts one above the boundary below it, so ranges do not overlap; the first starts on
// the lowest boundary itself.
std::int32_t RangeLower(const Boundaries& b, int n) {
    if (n <= 1) return b[0];
    return b[static_cast<std::size_t>(std::min(n, 4) - 1)] + 1;
}

// The range must reach across zero, and the boundary's magnitude must fit on either side. With
// -300, 50 and 400 as the inner boundaries, the second may become -50, as 50 is at most 298 and
// 398.
bool CanSwitchSign(const Boundaries& b, int n) {
    if (n < 1 || n > 3) return false;
    const auto at = [&b](int k) { return b[static_cast<std::size_t>(k)]; };
    // The outer ends count as kMaxPower even where the mode puts one of them at 0.
    const auto room = [&at](int k) { return k == 0 || k == 4 ? kMaxPower : std::abs(at(k)); };
    const std::int32_t own = std::abs(at(n));
    return SignCode(RangeLower(b, n)) != SignCode(at(n + 1)) && own <= room(n - 1) - 2 &&
           own <= room(n + 1) - 2;
}

std::int32_t LineUsageMask(const std::array<bool, 3>& lineUsed) {
    std::int32_t mask = 0;
    for (std::size_t line = 0; line < lineUsed.size(); ++line) {
        if (lineUsed[line]) mask |= std::int32_t{1} << line;
    }
    // Bit 7 is set only together with a line bit: the first and third line give 0x85, no line
    // gives 0.
    return mask != 0 ? (mask | 0x80) : 0;
}

}  // namespace energy

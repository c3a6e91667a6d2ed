#pragma once
// Conversions between what the energy pages show and what an energy input or the energy general
// settings store: money in hundredths, the pulse input's base value scaled by its count
// constant, the unit texts, and the power ranges of the energy main page.

#include <array>
#include <cstdint>
#include <string>

namespace energy {

// Money is stored in hundredths of the currency, a signed 32-bit word. Binary doubles hold 0.29
// as 0.28999..., so the amount is nudged away from zero by a millionth before it is cut toward
// zero: 0.075 still gives 7, -1.50 gives -150. Amounts outside the word's range are refused
// before they get here; HundredthsOf stops at the range's ends.
inline constexpr double kLowestMoney = -21474836.48;
inline constexpr double kHighestMoney = 21474836.47;
bool FitsHundredths(double money);
std::int32_t HundredthsOf(double money);
double MoneyOf(std::int32_t hundredths);

// Count-constant formats of a pulse input.
inline constexpr std::int32_t kPulsesPerUnit = 0;
inline constexpr std::int32_t kUnitsPerPulse = 1;

// The power of ten the base value is shown divided by (pulses per unit only).
double BaseValueDivisor(std::int32_t format, std::int32_t countConstant);
// The stored base value (an unsigned 32-bit word) as shown, and back (truncated, nudged as money).
double ShownBaseValue(std::int32_t stored, std::int32_t format, std::int32_t countConstant);
std::int32_t StoredBaseValue(double shown, std::int32_t format, std::int32_t countConstant);

// Unit codes of an energy input.
inline constexpr std::int32_t kKWh = 0;
inline constexpr std::int32_t kCubicMetres = 1;
inline constexpr std::int32_t kLitres = 2;
inline constexpr std::int32_t kWh = 3;

// The unit's text and the text of the next larger unit ("" for volumes); "" for unknown codes.
std::string UnitText(std::int32_t unit);
std::string TotalUnitText(std::int32_t unit);
// Volumes are no energy: such an input feeds no energy value into the general settings.
bool IsVolumeUnit(std::int32_t unit);

// The power ranges: five signed boundaries in W (positive consumed, negative produced).
enum class RangeMode { Consumer, Producer, Combined };
inline constexpr std::int32_t kMaxPower = 25000;
using Boundaries = std::array<std::int32_t, 5>;

// The outer bounds of the mode with the inner boundaries put back in order, each one that left
// its place moved to the middle of its free room (integer halving toward zero).
Boundaries SpreadRanges(RangeMode mode, std::int32_t b1, std::int32_t b2, std::int32_t b3);

// The check of a new upper boundary of range n (1..3) against its neighbours in `b`.
struct RangeCheck {
    bool ok = true;
    // The nearest values taken as the edits show them (absolute; 0 for a side that sets none),
    // smaller first.
    std::int32_t low = 0;
    std::int32_t high = 0;
};
RangeCheck CheckUpperBoundary(const Boundaries& b, int n, std::int32_t value);

// --- the ranges as the energy general page shows them ---

// The codes of the sign combos beside the range values: below zero the power is produced,
// zero and above consumed.
inline constexpr std::int32_t kProducedSign = 9;
inline constexpr std::int32_t kConsumedSign = 0;
std::int32_t SignCode(std::int32_t watts);
// The boundary of an edit's absolute value and the sign code beside it.
std::int32_t SignedWatts(std::int32_t shown, std::int32_t signCode);
// The lower value of range n (1..4): b0 for the first range, else one above b(n-1).
std::int32_t RangeLower(const Boundaries& b, int n);
// Whether the sign of upper boundary n (1..3) of ranges that run across zero (the sum of all
// inputs) may be switched: the zero crossing lies in the ranges beside it (the lower value of
// range n and the upper value of range n+1 differ in sign) and it keeps 2 W of room below both
// neighbours' absolute values (outer bounds count as the maximum), so that switching cannot
// break the order.
bool CanSwitchSign(const Boundaries& b, int n);

// --- the energy overview page ---

// The line-usage word: bit n for each line (0..2) with a source, 0x80 when any bit is set,
// 0 when none.
std::int32_t LineUsageMask(const std::array<bool, 3>& lineUsed);

}  // namespace energy

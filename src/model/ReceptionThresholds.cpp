/*
 * Keeps the choice between two fixed threshold sets as a flag in the model state, and converts
 * reception values to percent.
 */
#include "model/ReceptionThresholds.h"

#include "model/ModelState.h"

namespace {
constexpr ReceptionThresholds kGoodOnly = {80, 70, 64};
constexpr ReceptionThresholds kAllowWeaker = {88, 76, 68};
}  // namespace

void ApplyGoodConnectionsOnly(ProgramState& state, bool goodOnly) {
    ModelStateOf(state).goodConnectionsOnly = goodOnly;
}

const ReceptionThresholds& ReceptionThresholdsOf(ProgramState& state) {
    return ModelStateOf(state).goodConnectionsOnly ? kGoodOnly : kAllowWeaker;
}

int ReceptionToPercent(std::int32_t value) {
    constexpr std::int32_t kFull = 51;
    constexpr std::int32_t kWeak = 100;
    constexpr std::int32_t kUnreachable = 120;
    if (value < kFull) return 100;
    if (value >= kUnreachable) return 0;
    if (value >= kWeak) return 1;
    // Reached only for 51 to 99, giving 98 down to 2; smaller values would exceed 100 percent and
    // larger ones fall to zero or below.
    return (100 - value) * 2;
}

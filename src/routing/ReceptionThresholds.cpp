/*
 * Holds one shared set of reception limits and switches it between two presets.
 */
#include "routing/ReceptionThresholds.h"

namespace {
constexpr ReceptionThresholds kGoodOnly = {80, 70, 64};
constexpr ReceptionThresholds kAllowWeaker = {88, 76, 68};

ReceptionThresholds g_thresholds = kAllowWeaker;
}  // namespace

void ApplyGoodConnectionsOnly(bool goodOnly) {
    g_thresholds = goodOnly ? kGoodOnly : kAllowWeaker;
}

// A kept reference shows later switches, which overwrite the same object.
const ReceptionThresholds& CurrentReceptionThresholds() {
    return g_thresholds;
}

#include "model/ReceptionThresholds.h"

namespace {
constexpr ReceptionThresholds kGoodOnly = {80, 70, 64};
constexpr ReceptionThresholds kAllowWeaker = {88, 76, 68};

ReceptionThresholds g_thresholds = kAllowWeaker;
}  // namespace

void ApplyGoodConnectionsOnly(bool goodOnly) {
    g_thresholds = goodOnly ? kGoodOnly : kAllowWeaker;
}

const ReceptionThresholds& CurrentReceptionThresholds() {
    return g_thresholds;
}

int ReceptionToPercent(std::int32_t value) {
    constexpr std::int32_t kFull = 51;
    constexpr std::int32_t kWeak = 100;
    constexpr std::int32_t kUnreachable = 120;
    if (value < kFull) return 100;
    if (value >= kUnreachable) return 0;
    if (value >= kWeak) return 1;
    return (100 - value) * 2;
}

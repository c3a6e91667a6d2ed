#pragma once
// Numbers the Divo-Zovavez's pages share: data points, version gates, counts and limits.

#include <cstddef>
#include <cstdint>

namespace rm_page {

// Data points.
inline constexpr int kOutsideTemperature = 10;
inline constexpr int kSwitchOverDataPoint = 11;
inline constexpr int kFirstShading = 50;
inline constexpr int kFirstRoomTemperature = 80;
inline constexpr int kFirstInput = 100;
inline constexpr int kFirstOutput = 120;
inline constexpr int kFirstWindowContact = 140;
inline constexpr int kFirstHumidity = 160;

// IsRoomManagerBlockUsed's option: only outputs and inputs without a value count.
inline constexpr int kBinaryOnly = 8;

// Ten flags from rm_version::kMoreObjects on, five flags before.
inline constexpr int kFewFlags = 5;
inline constexpr int kManyFlags = 10;

// The percentages 0 to 100 a value combo offers.
inline constexpr int kPercentages = 101;

// The characters of an element's name.
inline constexpr int kNameChars = 13;

// Limits of a compared value, its hysteresis and the minimum time of logic links and shading.
inline constexpr double kValueMin = -3276.0;
inline constexpr double kValueMax = 1e6;
inline constexpr double kHysteresisMax = 3276.0;
inline constexpr int kMinimumTimeMax = 65535;

// A value edited as a double, in tenths truncated toward zero: a float would turn 0.7 into 6
// tenths. What is typed finer is refused at the exchange (DataExchange::InSteps), not cut here.
inline constexpr double kTenthsPerUnit = 10.0;
inline std::int32_t Tenths(double value) {
    return static_cast<std::int32_t>(value * 10.0);
}

// An index into a std::array.
constexpr std::size_t At(int i) {
    return static_cast<std::size_t>(i);
}

// Energy: the producer mode of a line, and the channels of a meter interface: its totals on
// 11..14, tariff t's values from channel 15 + 2t.
inline constexpr std::int32_t kProducerMode = 9;
inline constexpr std::uint32_t kFirstTotalChannel = 11;
inline constexpr std::uint32_t kLastTotalChannel = 14;
inline constexpr int kFirstTariffChannel = 15;

}  // namespace rm_page

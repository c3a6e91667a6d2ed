#pragma once
// The radio transceiver settings of a device or of the gateway: the register bytes of its chip,
// the firmware parameters, the battery thresholds, and the calculator that turns the wanted
// frequencies into register values for the two transceiver families.

#include <array>
#include <cstdint>
#include <optional>

// What a component holds of its transceiver; not archived.
struct RfTransceiverSettings {
    static constexpr std::size_t kRegisters = 30;
    std::array<std::uint8_t, kRegisters> registers{};  // the left column's 15, then the right's
    std::array<std::uint8_t, 8> firmwareParameters{};
    std::int32_t trim = 0;
    std::array<std::int32_t, 4> batteryThresholds{};  // the device's raw values
    std::array<std::uint8_t, 9> testRegisters{};      // CC1000 TEST 0..6, CAL 0..1
};

namespace rfsettings {

// The register names of the family in use, by register index (left column first).
const char* RegisterName(bool newGeneration, int index);

// Which register index holds what (the older family's and the newer generation's).
inline constexpr int kFreq2A = 0, kFreq1A = 1, kFreq0A = 2;
inline constexpr int kFreq2B = 3, kFreq1B = 4, kFreq0B = 5;
inline constexpr int kFsep1 = 6, kFsep0 = 7;
inline constexpr int kPll = 12;
inline constexpr int kFreq2 = 1, kFreq1 = 2, kFreq0 = 3;

// Battery thresholds: millivolts to the device's raw value and back, by type and version.
bool HasBatteryThresholds(int type, int swMajor);
std::int32_t MillivoltsToRaw(int type, int swMajor, std::int32_t millivolts);
std::int32_t RawToMillivolts(int type, int swMajor, std::int32_t raw);

// The calculator's inputs, in kHz.
struct FrequencyInput {
    std::int64_t receive = 868148;
    std::int64_t transmit = 868298;
    std::int64_t measured = 868;
    std::int64_t deviation = 64;
    std::int64_t tolerance = 40;
};

// Whether the inputs can be calculated with (no zero frequency or deviation).
bool HasValidFrequencies(const FrequencyInput& in);

// The older family (11.0592 MHz crystal): frequency words, FSEP and PLL into the registers;
// false (registers unchanged) when no reference divider fits.
bool CalculateOlderFamily(const FrequencyInput& in,
                          std::array<std::uint8_t, RfTransceiverSettings::kRegisters>& registers);
// The newer generation: the frequency word corrected by the measured error; `crystal26MHz`
// false for the 24 MHz gateway.
void CalculateNewGeneration(const FrequencyInput& in, bool crystal26MHz,
                            std::array<std::uint8_t, RfTransceiverSettings::kRegisters>& registers);

}  // namespace rfsettings

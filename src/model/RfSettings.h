#pragma once
// The radio transceiver settings of a device or of the gateway: the register bytes of its chip,
// the firmware parameters, the battery thresholds, and the calculator that turns the wanted
// frequencies into register values for the two transceiver families.

#include <array>
#include <cstdint>
#include <optional>

#include "model/LoadBlocks.h"

class CComp;

// What a device keeps of its transceiver. A component holds it in its memory image, as the
// read-in read it and as the next load writes it; the gateway in its configuration block.
struct RfTransceiverSettings {
    static constexpr std::size_t kRegisters = 30;
    std::array<std::uint8_t, kRegisters> registers{};  // the left column's 15, then the right's
    std::array<std::uint8_t, 8> firmwareParameters{};
    std::array<std::uint8_t, 4> batteryThresholds{};  // the device's raw values
};

// The nine bytes of a component's tail record (the older transceiver's test and calibration
// registers): aux1 and aux2 low byte first, then the low byte of aux3.
using TailRecord = std::array<std::uint8_t, 9>;

namespace rfsettings {

// Where the device's memory keeps them; loadblocks::kRadioRegisters (8), kRadioParameters (9)
// and kTail (15) load them.
inline constexpr std::size_t kRegisterAddress = 177;           // block 8
inline constexpr std::size_t kFirmwareAddress = 84;            // block 9
inline constexpr std::size_t kThresholdAddress = 216;          // block 9 of some kinds

// What the component's image holds.
RfTransceiverSettings SettingsOf(const CComp& comp);
// Into the component's image; the window's commit marks blocks 8 and 9 where their bytes changed.
void TakeSettings(CComp& comp, const RfTransceiverSettings& settings);
// Whether the device has battery thresholds and its memory block carries them.
bool KeepsBatteryThresholds(const CComp& comp);

TailRecord TailRecordOf(const CComp& comp);
// Into aux1..aux3 (aux3's upper bits stay); the window's commit marks block 15 where it changed.
void TakeTailRecord(CComp& comp, const TailRecord& record);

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
// The millivolts the device's threshold byte (0..255) stands for on the curve of the type and
// version; lowest > highest when there are none. A curve whose byte counts in even steps takes
// only the values on its steps, so that what is typed is what the device gets.
struct MillivoltRange {
    std::int32_t lowest = 1;
    std::int32_t highest = 0;
    std::int32_t step = 1;
};
MillivoltRange ThresholdRange(int type, int swMajor);
bool ThresholdFits(int type, int swMajor, std::int32_t millivolts);
// The thresholds the device keeps exactly next below and above `millivolts` (within the range).
MillivoltRange NearestThresholds(int type, int swMajor, std::int32_t millivolts);

// The frequency inputs' range in kHz; the products of the calculators stay far from overflow.
inline constexpr std::int64_t kMaxFrequencyKHz = 9999999;
inline constexpr std::int64_t kMaxDeviationKHz = 255;
inline constexpr std::int64_t kMaxToleranceKHz = 255;

// The calculator's inputs, in kHz.
struct FrequencyInput {
    std::int64_t receive = 868148;
    std::int64_t transmit = 868298;
    std::int64_t measured = 868;
    std::int64_t deviation = 64;
    std::int64_t tolerance = 40;
};

// Whether the inputs can be calculated with (no zero frequency or deviation, all in range).
bool HasValidFrequencies(const FrequencyInput& in);

// The older family (11.0592 MHz crystal): frequency words, FSEP and PLL into the registers;
// false (registers unchanged) when no reference divider fits.
bool CalculateOlderFamily(const FrequencyInput& in,
                          std::array<std::uint8_t, RfTransceiverSettings::kRegisters>& registers);
// The newer generation: the frequency word corrected by the measured error; `crystal26MHz`
// false for the 24 MHz gateway. False (registers unchanged) when the word would leave 24 bits.
bool CalculateNewGeneration(const FrequencyInput& in, bool crystal26MHz,
                            std::array<std::uint8_t, RfTransceiverSettings::kRegisters>& registers);

}  // namespace rfsettings

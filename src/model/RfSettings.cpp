/*
 * Moves radio register, firmware and battery threshold bytes between a device's parameter image
 * and a settings copy, converts battery millivolts to raw values and back, and recalculates
 * frequency registers from a measured frequency. SettingsOf returns a copy, so edits reach the
 * device only through TakeSettings. The threshold functions rest on the two conversions forming a
 * pair for each device type: a voltage can be kept only if it comes back unchanged. Both frequency
 * calculations leave the registers untouched when they return false.
 */
#include "model/RfSettings.h"

#include <algorithm>
#include <cstddef>

#include "model/Comp.h"
#include "model/DeviceTypes.h"
#include "model/VersionGates.h"

namespace rfsettings {

namespace {

// The position in this table and the next is the register index given to RegisterName, so a moved
// entry would label a different byte.
constexpr const char* kOlderNames[RfTransceiverSettings::kRegisters] = {
    "FREQ_2A", "FREQ_1A", "FREQ_0A",    "FREQ_2B",    "FREQ_1B",   "FREQ_0B",
    "FSEP1",   "FSEP0",   "RX-CURRENT", "TX-CURRENT", "FRONT_END", "PA-POWER",
    "PLL",     "LOCK",    "CAL",        "MODEM2",     "MODEM1",    "MODEM0",
    "MATCH",   "FSCTRL",  "FSHAPE7",    "FSHAPE6",    "FSHAPE5",   "FSHAPE4",
    "FSHAPE3", "FSHAPE2", "FSHAPE1",    "FSDELAY",    "PRESCALER", "RSSI-Delta"};

constexpr const char* kNewNames[RfTransceiverSettings::kRegisters] = {
    "PA_TABLE0", "FREQ2",    "FREQ1",    "FREQ0",    "FSCTRL1",  "FSCTRL0", "MDMCFG4", "MDMCFG3",
    "MDMCFG2",   "MDMCFG1",  "MDMCFG0",  "DEVIATN",  "FREND1",   "FREND0",  "MCSM0",   "FOCCFG",
    "BSCFG",     "AGCCTRL2", "AGCCTRL1", "AGCCTRL0", "FSCAL3",   "FSCAL2",  "FSCAL1",  "FSCAL0",
    "TEST2",     "TEST1 *",  "TEST0",    "MCSM1",    "PKTCTRL1", "PKTCTRL0"};

// Bytes beyond the end of the image read as 0, so a short or empty image still yields complete
// settings.
std::uint8_t ImageByte(const CComp& c, std::size_t address) {
    return address < c.parameterImage.size() ? c.parameterImage[address] : 0;
}

template <std::size_t N>
void ReadImage(const CComp& c, std::size_t address, std::array<std::uint8_t, N>& bytes) {
    for (std::size_t i = 0; i < N; ++i) bytes[i] = ImageByte(c, address + i);
}

template <std::size_t N>
void WriteImage(CComp& c, std::size_t address, const std::array<std::uint8_t, N>& bytes) {
    // Grows a short image with zeros and never shrinks it; bytes outside the written span keep
    // their values.
    if (c.parameterImage.size() < address + N) c.parameterImage.resize(address + N, 0);
    for (std::size_t i = 0; i < N; ++i) c.parameterImage[address + i] = bytes[i];
}

constexpr std::int32_t kLargestRaw = 255;
// Far beyond any battery, so the scan for the range is short and the curves stay in range.
constexpr std::int32_t kHighestMillivolts = 10000;

bool IsPushButton(int type) {
    return type == 1 || type == 2 || type == 3;
}

constexpr std::int32_t kThermostatStep = 10;

bool IsThermostatCurve(int type) {
    return type == devicetypes::kRadiatorThermostat;
}

// Battery inputs and motion detectors from version 5, and the Celvana sensor.
bool HasSteppedCurve(int type, int swMajor) {
    return ((type == 20 || type == 29) && swMajor >= version_gate::kSteppedBatteryCurve) ||
           type == 68;
}

// One step of the battery curve: from `from` mV the raw value falls from `base`.
struct CurveStep {
    std::int32_t from, base, origin, slope;
};
// Rows must stay in descending order of `from`, since the first row not above the voltage is
// taken. For 3199 mV that is the 3000 row: 199 - (3199 - 2992) / 16 = 187.
constexpr CurveStep kCurve[] = {
    {3400, 176, 3390, 10}, {3200, 187, 3191, 18}, {3000, 199, 2992, 16},
    {2800, 213, 2793, 14}, {2600, 230, 2595, 11}, {2400, 249, 2395, 10},
};

std::int32_t SteppedToRaw(std::int32_t mv) {
    for (const CurveStep& s : kCurve) {
        if (mv >= s.from) return s.base - (mv - s.origin) / s.slope;
    }
    return 249 + (2404 - mv) / 9;
}

// The limits are the `base` values of kCurve and 249, so a change to the curve has to be made in
// both places. Raw 199 gives 5786 - 14 * 199 = 3000 mV, which SteppedToRaw turns into 199 again.
std::int32_t SteppedToMillivolts(std::int32_t raw) {
    if (raw >= 249) return 4641 - 9 * raw;
    if (raw >= 230) return (490 - raw) * 10;
    if (raw >= 213) return 5143 - 11 * raw;
    if (raw >= 199) return 5786 - 14 * raw;
    if (raw >= 187) return (387 - raw) * 16;
    if (raw >= 176) return 6568 - 18 * raw;
    return (346 - raw) * 20;
}

// Stores the high byte first, in three consecutive registers starting at `high`. Higher bits are
// dropped silently, so callers check the range of the word beforehand.
void PutWord24(std::array<std::uint8_t, RfTransceiverSettings::kRegisters>& r, int high,
               std::int64_t word) {
    const auto at = static_cast<std::size_t>(high);
    r[at] = static_cast<std::uint8_t>(word >> 16);
    r[at + 1] = static_cast<std::uint8_t>(word >> 8);
    r[at + 2] = static_cast<std::uint8_t>(word);
}

constexpr std::int64_t kOlderCrystalHz = 11059200;
constexpr std::int64_t kMinWord = 4194304, kMaxWord = 16751615;

std::int64_t FrequencyWord(std::int64_t kHz, std::int64_t fref) {
    // Dividing before multiplying by 8 makes the word a multiple of 8. For 868300 kHz and a
    // reference of 1080 it is 803981 * 8 - 8192 = 6423656.
    return kHz * 1000 / fref * 8 - 8192;
}

}  // namespace

RfTransceiverSettings SettingsOf(const CComp& comp) {
    RfTransceiverSettings s;
    ReadImage(comp, kRegisterAddress, s.registers);
    ReadImage(comp, kFirmwareAddress, s.firmwareParameters);
    ReadImage(comp, kThresholdAddress, s.batteryThresholds);
    return s;
}

void TakeSettings(CComp& comp, const RfTransceiverSettings& s) {
    WriteImage(comp, kRegisterAddress, s.registers);
    WriteImage(comp, kFirmwareAddress, s.firmwareParameters);
    // Without this condition, a device that keeps no thresholds would have other bytes of its
    // image overwritten, or its image enlarged.
    if (KeepsBatteryThresholds(comp)) WriteImage(comp, kThresholdAddress, s.batteryThresholds);
}

bool KeepsBatteryThresholds(const CComp& comp) {
    return HasBatteryThresholds(comp.type, comp.swMajor) && comp.HasBlockAt84();
}

// Lays out aux1 and aux2 lowest byte first, followed by the low byte of aux3. An aux1 of
// 0x01020304 becomes 4, 3, 2, 1. The casts to unsigned keep negative values well behaved when
// shifted.
TailRecord TailRecordOf(const CComp& comp) {
    TailRecord r{};
    for (std::size_t i = 0; i < 4; ++i) {
        r[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(comp.aux1) >> (8 * i));
        r[4 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(comp.aux2) >> (8 * i));
    }
    r[8] = static_cast<std::uint8_t>(comp.aux3);
    return r;
}

void TakeTailRecord(CComp& comp, const TailRecord& r) {
    std::uint32_t first = 0, second = 0;
    // Runs from the highest byte down to rebuild the words; the index is tested before it is
    // decremented, so the unsigned counter ends cleanly at 0.
    for (std::size_t i = 4; i-- > 0;) {
        first = first << 8 | r[i];
        second = second << 8 | r[4 + i];
    }
    comp.aux1 = static_cast<std::int32_t>(first);
    comp.aux2 = static_cast<std::int32_t>(second);
    // Only the low byte belongs to the tail record; the upper 24 bits of aux3 must survive.
    comp.aux3 = static_cast<std::int32_t>((static_cast<std::uint32_t>(comp.aux3) & ~0xFFu) | r[8]);
}

const char* RegisterName(bool newGeneration, int index) {
    if (index < 0 || index >= static_cast<int>(RfTransceiverSettings::kRegisters)) return "";
    return (newGeneration ? kNewNames : kOlderNames)[index];
}

bool HasBatteryThresholds(int type, int swMajor) {
    return (IsPushButton(type) && swMajor >= version_gate::kPushButtonSettings) ||
           HasSteppedCurve(type, swMajor) || type == devicetypes::kRadiatorThermostat;
}

std::int32_t MillivoltsToRaw(int type, int swMajor, std::int32_t mv) {
    if (IsPushButton(type) && swMajor >= version_gate::kPushButtonSettings) {
        // Rounds to the nearest 14 mV step around 2000 mV, which is raw 141. The two branches keep
        // the dividend positive, because integer division truncates toward zero: 1993 gives 140
        // and 2007 gives 142.
        return mv < 2000 ? 141 - (2007 - mv) / 14 : 141 + (mv - 1993) / 14;
    }
    if (HasSteppedCurve(type, swMajor)) return SteppedToRaw(mv);
    // Voltages above 4550 give 597, which no byte can hold, so ReadsBackAsGiven rejects them.
    // Those below 2000 give 0, which reads back as 2000 and is rejected too.
    if (type == devicetypes::kRadiatorThermostat && mv >= 2000)
        return mv > 4550 ? 597 : (mv - 2000) / 10;
    return 0;
}

std::int32_t RawToMillivolts(int type, int swMajor, std::int32_t raw) {
    if (IsPushButton(type) && swMajor >= version_gate::kPushButtonSettings) return raw * 14 + 26;
    if (HasSteppedCurve(type, swMajor)) return SteppedToMillivolts(raw);
    if (type == devicetypes::kRadiatorThermostat) return (raw * 5 + 1000) * 2;
    return 0;
}

namespace {

// Whether the device's byte for these millivolts stands for exactly them again.
bool ReadsBackAsGiven(int type, int swMajor, std::int32_t mv) {
    const std::int32_t raw = MillivoltsToRaw(type, swMajor, mv);
    return raw >= 0 && raw <= kLargestRaw && RawToMillivolts(type, swMajor, raw) == mv;
}

}  // namespace

MillivoltRange ThresholdRange(int type, int swMajor) {
    MillivoltRange range;
    if (!HasBatteryThresholds(type, swMajor)) return range;
    if (IsThermostatCurve(type)) {
        // Byte n stands for 2000 + 10 n mV; below 2000 the curve has no byte at all.
        return {RawToMillivolts(type, swMajor, 0), RawToMillivolts(type, swMajor, kLargestRaw),
                kThermostatStep};
    }
    for (std::int32_t mv = 0; mv <= kHighestMillivolts; ++mv) {
        if (!ReadsBackAsGiven(type, swMajor, mv)) continue;
        // A lowest above the highest marks that nothing has been found yet, so this sets the lower
        // end once, at the first voltage that reads back.
        if (range.lowest > range.highest) range.lowest = mv;
        range.highest = mv;
    }
    return range;
}

// Lying within the range is not enough, as the curves skip voltages. On a push button 2000 and
// 2014 mV read back exactly, while 2007 becomes raw 142 and returns as 2014.
bool ThresholdFits(int type, int swMajor, std::int32_t mv) {
    const MillivoltRange range = ThresholdRange(type, swMajor);
    return mv >= range.lowest && mv <= range.highest && (mv - range.lowest) % range.step == 0 &&
           ReadsBackAsGiven(type, swMajor, mv);
}

// Tries each raw byte and closes in on `mv` from both sides: for a push button, 2007 gives 2000
// and 2014. A voltage that can be kept gives itself twice, and one outside the range gives the
// nearer end twice.
MillivoltRange NearestThresholds(int type, int swMajor, std::int32_t mv) {
    const MillivoltRange range = ThresholdRange(type, swMajor);
    MillivoltRange nearest{range.lowest, range.highest, range.step};
    for (std::int32_t raw = 0; raw <= kLargestRaw; ++raw) {
        const std::int32_t kept = RawToMillivolts(type, swMajor, raw);
        if (kept < range.lowest || kept > range.highest || !ReadsBackAsGiven(type, swMajor, kept))
            continue;
        if (kept <= mv) nearest.lowest = std::max(nearest.lowest, kept);
        if (kept >= mv) nearest.highest = std::min(nearest.highest, kept);
    }
    return nearest;
}

bool HasValidFrequencies(const FrequencyInput& in) {
    const auto frequency = [](std::int64_t kHz) { return kHz >= 1 && kHz <= kMaxFrequencyKHz; };
    return frequency(in.receive) && frequency(in.transmit) && frequency(in.measured) &&
           in.deviation >= 1 && in.deviation <= kMaxDeviationKHz && in.tolerance >= 0 &&
           in.tolerance <= kMaxToleranceKHz;
}

bool CalculateOlderFamily(const FrequencyInput& in,
                          std::array<std::uint8_t, RfTransceiverSettings::kRegisters>& registers) {
    if (!HasValidFrequencies(in)) return false;
    std::int64_t receive = in.receive;
    std::int64_t transmit = in.transmit;
    const bool tooHigh = in.measured > transmit;
    const std::int64_t d = (tooHigh ? in.measured - transmit : transmit - in.measured) & 0xFF;
    // Moves the setting against the measured error. With a target of 868300, a measurement of
    // 868310 and a tolerance of 5, both frequencies drop by 10 kHz; with a tolerance of 10 only
    // the transmit frequency does.
    const std::int64_t step = tooHigh ? -d : d;
    transmit += step;
    if (d > in.tolerance) receive += step;
    transmit -= in.deviation / 2;

    // Takes the smallest divider that passes all checks. The exact division and the reference
    // limits leave 5, 6, 8, 9 and 10, with references 1080, 900, 675, 600 and 540.
    for (std::int64_t r = 2; r <= 15; ++r) {
        if (kOlderCrystalHz % (r * 2048) != 0) continue;
        const std::int64_t fref = kOlderCrystalHz / (r * 2048);
        if (fref < 515 || fref > 1201) continue;
        // The limit of 1023 leaves at most two bits for the high register. A deviation of 50 at
        // reference 1080 gives 370, stored as 1 and 114.
        const std::int64_t fsep = in.deviation * 8000 / fref;
        if (fsep < 1 || fsep > 1023) continue;
        const std::int64_t rxWord = FrequencyWord(receive, fref);
        const std::int64_t txWord = FrequencyWord(transmit, fref);
        if (rxWord < kMinWord || rxWord > kMaxWord || txWord < kMinWord || txWord > kMaxWord) {
            continue;
        }
        PutWord24(registers, kFreq2A, rxWord);
        PutWord24(registers, kFreq2B, txWord);
        registers[kFsep1] = static_cast<std::uint8_t>(fsep >> 8);
        registers[kFsep0] = static_cast<std::uint8_t>(fsep);
        registers[kPll] = static_cast<std::uint8_t>(r * 8);
        return true;
    }
    return false;
}

bool CalculateNewGeneration(
    const FrequencyInput& in, bool crystal26MHz,
    std::array<std::uint8_t, RfTransceiverSettings::kRegisters>& registers) {
    if (!HasValidFrequencies(in)) return false;
    // The correction starts from the word already in the registers, so the measurement must have
    // been made with exactly these; applying the same measurement twice corrects twice.
    const std::int64_t word = std::int64_t{registers[kFreq2]} << 16 |
                              std::int64_t{registers[kFreq1]} << 8 | registers[kFreq0];
    const std::int64_t perStep = crystal26MHz ? 396729 : 366211;
    // A measurement below the target raises the word: 10 kHz too low adds 25 steps with the 26 MHz
    // crystal and 27 otherwise, fractions being cut off.
    const std::int64_t corrected = word + (in.transmit - in.measured) * 1000000 / perStep;
    if (corrected < 0 || corrected > 0xFFFFFF) return false;
    PutWord24(registers, kFreq2, corrected);
    return true;
}

}  // namespace rfsettings

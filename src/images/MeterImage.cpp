// The energy-meter interface's parameter block (from 1200) and extra block (from 270). Field
// numbers of CMepDevice are given in the comments.

#include <cstddef>

#include "images/DeviceTypeCodecs.h"
#include "images/ImageEncoding.h"
#include "model/Comp.h"

namespace {

constexpr int kTariffs = CMepDevice::kTariffs;
constexpr int kOutputs = 4;

// 30 bytes hold at most 29 characters and the closing zero, from 1204 to 1233.
constexpr std::size_t kSerialNumber = 1204;  // 53
constexpr std::size_t kSerialNumberWidth = 30;
constexpr std::size_t kMeterVersionHigh = 1240;  // 54, high byte first
constexpr std::size_t kMeterVersionLow = 1241;
constexpr std::size_t kConfigured = 1242;           // 52
constexpr std::size_t kHourlyOutputSending = 1244;  // 51
// The 16 states, one byte each, fill 1245 to 1260 and end right before the tariff energy entries.
constexpr std::size_t kTariffOutputStates = 1245;   // 35..50, tariff-major
constexpr std::size_t kTariffEnergy = 1261;         // per tariff: flag (31..34), interval (23..26)
// An entry uses 3 of its 6 bytes, the flag and a 16-bit interval; neither direction touches the
// other 3.
constexpr std::size_t kTariffEnergyStride = 6;
constexpr std::size_t kTariffInfoActive = 1285;    // 17
constexpr std::size_t kTariffInfoInterval = 1286;  // 18
constexpr std::size_t kPowerActive = 1288;         // 15
// The power value is sent under the send parameters of step B's row (4, 6, 8); every value of
// the step table fits its byte.
constexpr std::size_t kPowerSendParameters = 1289;
constexpr std::size_t kEnergyActive = 1296;    // 16
constexpr std::size_t kEnergyInterval = 1297;  // 12

constexpr std::size_t kRepetitionCount = 270;     // 60
constexpr std::size_t kRepetitionWait = 272;      // 59
constexpr std::size_t kOutputConfirmation = 278;  // 55..58

// The outputs of one tariff lie next to each other: tariff 1, output 2 is at 1245 + 4 + 2 = 1251.
std::size_t TariffOutputAddress(int tariff, int output) {
    return kTariffOutputStates + static_cast<std::size_t>(kOutputs * tariff + output);
}

// Gives the address of the flag byte, with the interval one byte further on. Tariff 2 starts at
// 1261 + 12 = 1273.
std::size_t TariffEnergyAddress(int tariff) {
    return kTariffEnergy + kTariffEnergyStride * static_cast<std::size_t>(tariff);
}

// Builder and decoder both walk this list, so its order fixes which member lies at 1289, 1290 and
// 1291. The pointers lead into the device passed in and are valid only as long as it is.
std::array<std::int32_t*, 3> PowerSendParameters(CMepDevice& m) {
    return {&m.sendParam1B, &m.sendParam2B, &m.sendParam3B};
}

// Writes the fields into the image the component already has. Bytes between the fields are not
// cleared, so they keep what the image held. Every field written here is read back in
// DecodeParameters, and a change to an address or width has to suit both.
void BuildParameters(CComp& c) {
    CMepDevice& m = c.mepDevice;
    ImageBytes image = c.parameterImage;
    ImagePutString(image, m.GetMeterSerial(), kSerialNumber, kSerialNumberWidth);
    ImagePutByte(image, m.GetVersionHigh(), kMeterVersionHigh);
    ImagePutByte(image, m.GetVersionLow(), kMeterVersionLow);
    ImagePutByte(image, m.IsConfigured(), kConfigured);
    ImagePutByte(image, m.GetCyclicOutputSend(), kHourlyOutputSending);
    for (int t = 0; t < kTariffs; ++t) {
        for (int o = 0; o < kOutputs; ++o) {
            ImagePutByte(image, m.GetTariffOutputState(t, o), TariffOutputAddress(t, o));
        }
    }
    for (int t = 0; t < kTariffs; ++t) {
        ImagePutByte(image, m.IsTariffEnergyActive(t), TariffEnergyAddress(t));
        // The interval starts at an odd or even address depending on the flag's own; this is fine
        // because the writer works byte by byte.
        ImagePutU16(image, m.GetTariffEnergyInterval(t), TariffEnergyAddress(t) + 1);
    }
    ImagePutByte(image, m.IsTariffInfoActive(), kTariffInfoActive);
    ImagePutU16(image, m.tariffInfoInterval, kTariffInfoInterval);
    ImagePutByte(image, m.IsPowerValueActive(), kPowerActive);
    std::size_t at = kPowerSendParameters;
    // One byte for each parameter, at consecutive addresses; only the low 8 bits of each member
    // are stored.
    for (const std::int32_t* value : PowerSendParameters(m)) ImagePutByte(image, *value, at++);
    ImagePutByte(image, m.IsEnergyValueActive(), kEnergyActive);
    ImagePutU16(image, m.energyInterval, kEnergyInterval);
}

// Reads the fields in the order BuildParameters writes them. An image too short for a field gives
// 0 or an empty text, which then replaces what the member held.
void DecodeParameters(CComp& c) {
    CMepDevice& m = c.mepDevice;
    ConstImageBytes image = c.parameterImage;
    m.SetMeterSerial(ImageGetString(image, kSerialNumber, kSerialNumberWidth));
    m.SetVersionHigh(ImageGetByte(image, kMeterVersionHigh));
    m.SetVersionLow(ImageGetByte(image, kMeterVersionLow));
    m.SetConfigured(ImageGetByte(image, kConfigured));
    m.SetCyclicOutputSend(ImageGetByte(image, kHourlyOutputSending));
    for (int t = 0; t < kTariffs; ++t) {
        for (int o = 0; o < kOutputs; ++o) {
            m.SetTariffOutputState(t, o, ImageGetByte(image, TariffOutputAddress(t, o)));
        }
    }
    for (int t = 0; t < kTariffs; ++t) {
        m.SetTariffEnergyActive(t, ImageGetByte(image, TariffEnergyAddress(t)));
        m.SetTariffEnergyInterval(t, ImageGetU16(image, TariffEnergyAddress(t) + 1));
    }
    m.SetTariffInfoActive(ImageGetByte(image, kTariffInfoActive));
    m.tariffInfoInterval = ImageGetU16(image, kTariffInfoInterval);
    m.SetPowerValueActive(ImageGetByte(image, kPowerActive));
    std::size_t at = kPowerSendParameters;
    // The bytes are read unsigned, so each member ends up between 0 and 255.
    for (std::int32_t* value : PowerSendParameters(m)) *value = ImageGetByte(image, at++);
    m.SetEnergyValueActive(ImageGetByte(image, kEnergyActive));
    m.energyInterval = ImageGetU16(image, kEnergyInterval);
}

void BuildExtra(CComp& c) {
    const CMepDevice& m = c.mepDevice;
    ImageBytes image = c.parameterImage;
    ImagePutU16(image, m.repetitionCount, kRepetitionCount);
    ImagePutU16(image, m.repetitionWait, kRepetitionWait);
    // Any byte but 0 reads as confirmed: the byte of a device (no longer only planned) that
    // already says what the interface holds stays.
    const bool read = c.planned == 0;
    // The array's size sets the number of bytes, one for each output from 278 on.
    for (std::size_t o = 0; o < m.outputConfirmation.size(); ++o) {
        const bool held = ImageGetByte(image, kOutputConfirmation + o) != 0;
        // On a device that is not just planned, a byte of 0xFF with a member of 1 stays 0xFF,
        // while a member of 0 replaces it with 0. For a planned one the member is written in any
        // case, since the image bytes say nothing about a real device.
        if (read && held == (m.outputConfirmation[o] != 0)) continue;
        ImagePutByte(image, m.outputConfirmation[o], kOutputConfirmation + o);
    }
}

void DecodeExtra(CComp& c) {
    CMepDevice& m = c.mepDevice;
    ConstImageBytes image = c.parameterImage;
    m.repetitionCount = ImageGetU16(image, kRepetitionCount);
    m.repetitionWait = ImageGetU16(image, kRepetitionWait);
    for (std::size_t o = 0; o < m.outputConfirmation.size(); ++o) {
        // Brought down to 0 or 1, so the original byte is lost to the member: 0xFF becomes 1. That
        // is why BuildExtra compares only zero against non-zero and leaves a matching byte alone.
        m.outputConfirmation[o] = ImageGetByte(image, kOutputConfirmation + o) != 0 ? 1 : 0;
    }
}

}  // namespace

// Each codec pairs a builder with the decoder that reads the same addresses.
const BlockCodec kMeterInterfaceParameters{BuildParameters, DecodeParameters};
const BlockCodec kMeterInterfaceExtra{BuildExtra, DecodeExtra};

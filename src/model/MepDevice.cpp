/*
 * Holds the settings of a metering device and archives them in a fixed record. Sending is
 * described twice for each of two sets, A and B: as a step and as three parameters. ApplySendSteps
 * derives the parameters from the step and FindSendSteps goes back, but assigning a field triggers
 * neither, so whoever changes one side calls the matching method. Per-tariff values sit behind
 * accessors that ignore bad indices.
 */
#include "model/MepDevice.h"

#include "model/DeviceDataTextIds.h"
#include "platform/Archive.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/TextCodec.h"

ZK_IMPLEMENT_SERIAL(CMepDevice, CObject)

const SendStepTable CMepDevice::kSendSteps = {{
    {2, 10, 2, 4},
    {3, 20, 4, 8},
    {5, 30, 5, 12},
    {7, 40, 8, 18},
    {10, 60, 10, 25},
    {20, 80, 16, 35},
    {30, 100, 24, 45},
    {40, 150, 32, 60},
    {50, 200, 46, 80},
    {60, 255, 60, 100},
}};

namespace {
bool IsTariffIndex(int index) {
    return index >= 0 && index < CMepDevice::kTariffs;
}
}  // namespace

CMepDevice::CMepDevice() {
    ApplySendSteps();
}

void CMepDevice::CopyFrom(const CMepDevice& other) {
    *this = other;
}

// The leading :: is required: inside the class the member of the same name hides the free
// function.
void CMepDevice::ApplySendSteps() {
    ::ApplySendSteps(kSendSteps, sendStepB, &sendParam1B, &sendParam2B, &sendParam3B);
    ::ApplySendSteps(kSendSteps, sendStepA, &sendParam1A, &sendParam2A, &sendParam3A);
}

// Only the first parameter of each set is looked up; the second and third have no influence on the
// step found.
void CMepDevice::FindSendSteps() {
    sendStepA = ::FindSendSteps(kSendSteps, sendParam1A);
    sendStepB = ::FindSendSteps(kSendSteps, sendParam1B);
}

std::string CMepDevice::GetDatapointName(int index) {
    using namespace device_text;
    if (index >= 0 && index <= 3) return Format(LoadString(kTariffOutput), index + 1);
    if (index >= 15 && index <= 22) {
        // Consumed and produced alternate within a tariff: index 18 gives offset 3, which is odd,
        // hence energy produced, and 3 / 2 + 1 names tariff 2.
        const int id = (index - 15) % 2 == 0 ? kEnergyConsumedTariff : kEnergyProducedTariff;
        return Format(LoadString(id), (index - 15) / 2 + 1);
    }
    if (index >= 35 && index <= 44) return Format(LoadString(kGeneralOutput), index - 34);
    switch (index) {
        case 10:
            return LoadString(kCurrentTariff);
        case 11:
            return LoadString(kEnergyConsumedTotal);
        case 12:
            return LoadString(kEnergyProducedTotal);
        case 13:
            return LoadString(kPowerConsumedTotal);
        case 14:
            return LoadString(kPowerProducedTotal);
        // Indices 4 to 9, 23 to 34 and everything outside 0 to 44 end here.
        default:
            return LoadString(kUnknownDatapoint);
    }
}

void CMepDevice::SetMeterSerial(const std::string& serial) {
    serialNumber = TruncateSingleByte(serial, kSerialNumberMaxLength);
}

// Replaces the high byte and keeps the low one: 0x0102 with value 3 becomes 0x0302.
void CMepDevice::SetVersionHigh(std::uint8_t value) {
    meterVersion = (meterVersion & 0xFF) | (value << 8);
}

void CMepDevice::SetVersionLow(std::uint8_t value) {
    meterVersion = (meterVersion & 0xFF00) | value;
}

std::int32_t CMepDevice::GetTariffOutputState(int tariff, int output) const {
    if (!IsTariffIndex(tariff) || !IsTariffIndex(output)) return 0;
    return tariffOutputStates[static_cast<std::size_t>(tariff)][static_cast<std::size_t>(output)];
}

void CMepDevice::SetTariffOutputState(int tariff, int output, std::int32_t on) {
    if (!IsTariffIndex(tariff) || !IsTariffIndex(output)) return;
    tariffOutputStates[static_cast<std::size_t>(tariff)][static_cast<std::size_t>(output)] =
        on != 0;
}

std::int32_t CMepDevice::IsTariffEnergyActive(int tariff) const {
    return IsTariffIndex(tariff) ? tariffEnergyActive[static_cast<std::size_t>(tariff)] : 0;
}

void CMepDevice::SetTariffEnergyActive(int tariff, std::int32_t on) {
    if (IsTariffIndex(tariff)) tariffEnergyActive[static_cast<std::size_t>(tariff)] = on != 0;
}

std::int32_t CMepDevice::GetTariffEnergyInterval(int tariff) const {
    return IsTariffIndex(tariff) ? tariffEnergyIntervals[static_cast<std::size_t>(tariff)] : 0;
}

// The interval is stored as given, without a range check; a bad tariff index drops the call
// silently.
void CMepDevice::SetTariffEnergyInterval(int tariff, std::int32_t seconds) {
    if (IsTariffIndex(tariff)) tariffEnergyIntervals[static_cast<std::size_t>(tariff)] = seconds;
}

void CMepDevice::Serialize(CArchive& ar) {
    std::int32_t version = 1;  // every stored version has the same layout
    ar.Exchange(version);
    ar.ReservedDwords(5);
    ar.Exchange(meterVersion);
    ar.Exchange(configured);
    ar.ReservedDwords(1);
    ar.Exchange(hourlyOutputSending);
    for (std::size_t t = 0; t < kTariffs; ++t) {
        // The six reserved values separate the tariffs, so the last tariff has none after it.
        if (t > 0) ar.ReservedDwords(6);
        for (auto& state : tariffOutputStates[t]) ar.Exchange(state);
    }
    ar.ReservedDwords(66);
    for (std::size_t t = 0; t < kTariffs; ++t) {
        ar.Exchange(tariffEnergyActive[t]);
        ar.Exchange(tariffEnergyIntervals[t]);
        ar.Exchange(furtherTariffFlags[t]);
        ar.Exchange(furtherTariffIntervals[t]);
    }
    ar.ReservedDwords(24);
    // The order of this list is the record layout, so B comes before A and array elements appear
    // out of sequence; sorting it would put stored values into the wrong fields.
    for (std::int32_t* field :
         {&energyActive, &energyInterval, &powerActive, &furtherIntervals[2], &sendStepB,
          &furtherSettings[1], &furtherIntervals[1], &furtherSettings[0], &furtherIntervals[0],
          &sendStepA, &tariffInfoActive, &tariffInfoInterval, &repetitionCount, &repetitionWait}) {
        ar.Exchange(*field);
    }
    ar.ReservedDwords(2);
    for (auto& confirmation : outputConfirmation) ar.Exchange(confirmation);
    ar.ReservedDwords(6);
    // The parameters are archived beside the steps instead of being recomputed from them here.
    for (std::int32_t* field :
         {&sendParam1B, &sendParam2B, &sendParam3B, &sendParam1A, &sendParam2A, &sendParam3A}) {
        ar.Exchange(*field);
    }
    ar.ReservedDwords(2);
    ar.ReservedTimes(1);
    ar.ReservedDwords(5);
    ar.Exchange(serialNumber);
    ar.ReservedStrings(3);
}

#pragma once
// Settings of the energy meter interface: which meter values it sends and how often, its four
// tariff outputs and their states per tariff, and what it learnt of the meter (serial, version).

#include <array>
#include <cstdint>
#include <string>

#include "model/SendSteps.h"
#include "platform/Object.h"

class CMepDevice : public CObject {
    ZK_DECLARE_SERIAL(CMepDevice)
public:
    static constexpr int kTariffs = 4;
    static constexpr std::size_t kSerialNumberMaxLength = 30;
    static const SendStepTable kSendSteps;

    CMepDevice();

    void CopyFrom(const CMepDevice& other);
    bool operator==(const CMepDevice&) const = default;
    void Serialize(CArchive& ar) override;

    void ApplySendSteps();
    void FindSendSteps();

    // Display name of one of the interface's data points; "???" for an unknown index.
    static std::string GetDatapointName(int index);

    std::string GetMeterSerial() const { return serialNumber; }
    // Longer input is cut to its first 30 characters.
    void SetMeterSerial(const std::string& serial);
    std::int32_t IsConfigured() const { return configured; }
    void SetConfigured(std::int32_t on) { configured = on != 0; }
    std::int32_t GetCyclicOutputSend() const { return hourlyOutputSending; }
    void SetCyclicOutputSend(std::int32_t on) { hourlyOutputSending = on != 0; }
    std::int32_t IsPowerValueActive() const { return powerActive; }
    void SetPowerValueActive(std::int32_t on) { powerActive = on != 0; }
    std::int32_t IsEnergyValueActive() const { return energyActive; }
    void SetEnergyValueActive(std::int32_t on) { energyActive = on != 0; }
    std::int32_t IsTariffInfoActive() const { return tariffInfoActive; }
    void SetTariffInfoActive(std::int32_t on) { tariffInfoActive = on != 0; }
    std::uint8_t GetVersionHigh() const { return static_cast<std::uint8_t>(meterVersion >> 8); }
    std::uint8_t GetVersionLow() const { return static_cast<std::uint8_t>(meterVersion); }
    void SetVersionHigh(std::uint8_t value);
    void SetVersionLow(std::uint8_t value);

    // Tariff t and tariff output o count from 0; outside 0..3 a set is ignored and a get gives 0.
    std::int32_t GetTariffOutputState(int tariff, int output) const;
    void SetTariffOutputState(int tariff, int output, std::int32_t on);
    std::int32_t IsTariffEnergyActive(int tariff) const;
    void SetTariffEnergyActive(int tariff, std::int32_t on);
    std::int32_t GetTariffEnergyInterval(int tariff) const;
    void SetTariffEnergyInterval(int tariff, std::int32_t seconds);

    using PerTariff = std::array<std::int32_t, kTariffs>;

    std::int32_t sendStepA = kDefaultSendStep;
    std::int32_t sendStepB = kDefaultSendStep;  // the step slider of "Gesamt-Energie"
    std::int32_t sendParam1A = 0;
    std::int32_t sendParam1B = 0;
    std::int32_t sendParam2A = 0;
    std::int32_t sendParam2B = 0;
    std::int32_t sendParam3A = 0;
    std::int32_t sendParam3B = 0;
    std::array<std::int32_t, 3> furtherIntervals{30, 30, 30};  // kept; no editor sets them
    std::int32_t energyInterval = 30;
    std::array<std::int32_t, 2> furtherSettings{0, 0};  // kept; no editor sets them
    std::int32_t powerActive = 1;
    std::int32_t energyActive = 1;
    std::int32_t tariffInfoActive = 1;
    std::int32_t tariffInfoInterval = 30;
    PerTariff furtherTariffIntervals{30, 30, 30, 30};  // kept; no editor sets them
    PerTariff tariffEnergyIntervals{30, 30, 30, 30};
    PerTariff furtherTariffFlags{0, 0, 0, 0};  // kept; no editor sets them
    PerTariff tariffEnergyActive{1, 1, 1, 1};
    // [tariff][output]: by default an output is on in its own tariff and in every lower one.
    std::array<PerTariff, kTariffs> tariffOutputStates{
        {{1, 1, 1, 1}, {0, 1, 1, 1}, {0, 0, 1, 1}, {0, 0, 0, 1}}};
    std::int32_t hourlyOutputSending = 1;
    std::int32_t configured = 0;
    std::string serialNumber = "???";
    std::int32_t meterVersion = 0;             // high byte and low byte
    PerTariff outputConfirmation{0, 0, 0, 0};  // per tariff output
    std::int32_t repetitionWait = 5;           // seconds, 0..60
    std::int32_t repetitionCount = 3;          // 0..10
};

#pragma once
// Settings of the energy sensor: four measured quantities, each sent under its own send step
// from the shared table, transmission switches and the calibration bytes of its measuring chip.

#include <array>
#include <cstdint>
#include <string>

#include "model/SendSteps.h"
#include "platform/Object.h"

class CEnergieMS : public CObject {
    ZK_DECLARE_SERIAL(CEnergieMS)
public:
    // 0 energy, 1 power, then 2 and 3: by their names "Strom" and "Spannung", but the device
    // sends quantity 2 with the voltage's switch and 3 with the current's (see the image layout).
    static constexpr int kQuantities = 4;
    static constexpr int kCalibrationBytes = 7;
    using PerQuantity = std::array<std::int32_t, kQuantities>;

    CEnergieMS();

    void CopyFrom(const CEnergieMS& other);
    bool operator==(const CEnergieMS&) const = default;
    // Columns 1 to 3 of each quantity's row (shared table) into its send parameters.
    void ApplySendSteps();
    void FindSendSteps();
    // "Energie", "Leistung", "Strom", "Spannung" for 0..3; empty for any other index.
    static std::string GetQuantityName(int index);
    void Serialize(CArchive& ar) override;

    // Member numbers (the image layout counts by them) in the comments, by quantity index.
    PerQuantity firstValue{0, 0, 0, 0};          // 1-4
    PerQuantity secondValue{60, 120, 120, 120};  // 5-8; 5 is the energy's cyclic time
    PerQuantity minInterval{};                   // 9-12, column 1
    PerQuantity changeAmount{};                  // 13-16, column 2
    PerQuantity secondChangeAmount{};            // 17-20, column 3
    PerQuantity sendStep{kDefaultSendStep, kDefaultSendStep, kDefaultSendStep,
                         kDefaultSendStep};                                              // 21-24
    std::int32_t transmitPower = 1;                                                      // 25
    std::int32_t transmitVoltage = 1;                                                    // 26
    std::int32_t transmitCurrent = 0;                                                    // 27
    std::array<std::int32_t, kCalibrationBytes> calibration{64, 32, 0, 128, 128, 0, 0};  // 28-34
    // 35: the current transformer in use (OEM parameters, 1..10)
    std::int32_t currentTransferFactor = 1;
};

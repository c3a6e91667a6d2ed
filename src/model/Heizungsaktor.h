#pragma once
// Settings of the heating actuator: the user's settings block and the OEM block, whose values
// survive a reset of the device to its delivery state. Set points are encoded temperatures,
// (degrees Celsius + 50) * 10.

#include <cstdint>
#include <string>

#include "platform/Object.h"

class CHeizungsaktor : public CObject {
    ZK_DECLARE_SERIAL(CHeizungsaktor)
public:
    static constexpr int kInputCount = 5;

    void CopyFrom(const CHeizungsaktor& other);
    bool operator==(const CHeizungsaktor&) const = default;
    void Serialize(CArchive& ar) override;

    // Name of input 0..4 ("Sollwertvorgabe", "Absenkung", three "Fensterkontakt"); empty for
    // any other index.
    static std::string GetInputName(int index);

    std::int32_t comfortExtension = 120;  // seconds
    std::int32_t setpointSource = 1;      // 0 from the radiator, 1 from the assigned device
    std::int32_t powerDownTime = 0;
    std::int32_t modeSetpoint = 680;         // 18.0 °C
    std::int32_t windowSetpoint = 600;       // 10.0 °C
    std::int32_t useAssignedActualTemp = 0;  // 0/1
    std::int32_t assignedRcRcf = 0;          // assigned device kinds, kept by the connection logic
    std::int32_t assignedRm = 0;
    std::int32_t assignedHm = 0;
    std::int32_t actualValuePresent = 0;
    std::int32_t oemComfortExtension = 120;
    std::int32_t oemSetpointSource = 1;  // 0 internal, 1 external
    std::int32_t oemModeSetpoint = 680;
    std::int32_t oemWindowSetpoint = 600;
    std::int32_t oemExternalSensor = 0;
    std::int32_t powerReturn = 2;  // "Netzwiederkehr:" behaviour

private:
    void ResetOemBlock();
};

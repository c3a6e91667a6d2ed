#pragma once
// Send settings of the two-channel impulse input.

#include <cstdint>

#include "model/SendSteps.h"
#include "platform/Object.h"

class CImpulsIn : public CObject {
    ZK_DECLARE_SERIAL(CImpulsIn)
public:
    CImpulsIn();

    void CopyFrom(const CImpulsIn& other);
    bool operator==(const CImpulsIn&) const = default;
    void Serialize(CArchive& ar) override;

    // Each channel's send parameters from its step's row of the shared table (columns 1 to 3).
    void ApplySendSteps();
    // Each channel's step from its stored first send parameter.
    void FindSendSteps();

    std::int32_t sendOnA = 1;  // "Aussendung aktivieren"
    std::int32_t sendOnB = 1;
    std::int32_t cyclicTimeA = 60;  // "zyklisch senden alle"
    std::int32_t cyclicTimeB = 60;
    std::int32_t sendParam1A = 0;  // minimum interval
    std::int32_t sendParam1B = 0;
    std::int32_t sendParam2A = 0;  // send-on-change amount
    std::int32_t sendParam2B = 0;
    std::int32_t sendParam3A = 0;  // second send-on-change amount
    std::int32_t sendParam3B = 0;
    std::int32_t sendStepA = kDefaultSendStep;
    // Not stored: after loading it is the default until FindSendSteps runs.
    std::int32_t sendStepB = kDefaultSendStep;
    // Filled when the device's parameter memory is read back.
    std::int32_t softwareVersion = 0;
};

#pragma once
// Settings of the two-channel analog input. Members whose device meaning lies with the settings
// dialog and the parameter image keep their position number as name.

#include <cstdint>

#include "model/SendSteps.h"
#include "platform/Object.h"

class CAnalogIn : public CObject {
    ZK_DECLARE_SERIAL(CAnalogIn)
public:
    CAnalogIn();

    void CopyFrom(const CAnalogIn& other);
    bool operator==(const CAnalogIn&) const = default;
    void Serialize(CArchive& ar) override;

    // Each channel's send parameters from its step's row of the shared table; the shared fourth
    // parameter from the row of the mean step.
    void ApplySliderLevels();
    // Each channel's step from its stored first send parameter.
    void FindSliderLevels();

    std::int32_t field1 = 0;
    std::int32_t field2 = 0;
    std::int32_t field3 = 0;
    std::int32_t field4 = 0;
    std::int32_t field5 = 120;  // channel A
    std::int32_t field6 = 120;  // channel B
    std::int32_t field7 = 10;
    std::int32_t field8 = 10;
    std::int32_t field9 = 710;     // channel A, entered as v and kept as (v + 50) * 10
    std::int32_t field10 = 710;    // channel B, likewise
    std::int32_t sendParam1A = 0;  // minimum interval
    std::int32_t sendParam1B = 0;
    std::int32_t sendParam2A = 0;  // send-on-change amount
    std::int32_t sendParam2B = 0;
    std::int32_t sendParam3A = 0;
    std::int32_t sendParam3B = 0;
    std::int32_t sendStepA = kDefaultSendStep;
    // Not stored: after loading it is the default until FindSliderLevels runs.
    std::int32_t sendStepB = kDefaultSendStep;
    std::int32_t sendParam4 = 0;  // shared by both channels
    std::int32_t field20 = 0;
    std::int32_t field21 = 0;
    float field22 = 0.0f;
    float field23 = 100.0f;
    float field24 = 0.0f;
    float field25 = 100.0f;
    std::int32_t field26 = 0;
    std::int32_t field27 = 100;
    std::int32_t field28 = 0;
    std::int32_t field29 = 0;
    std::int32_t field30 = 0;
    std::int32_t field31 = 100;
    std::int32_t field32 = 0;
    std::int32_t field33 = 0;
    // Filled when the device's parameter memory is read back.
    std::int32_t softwareVersion = 0;

private:
    void ExchangeVersion2Fields(CArchive& ar);
};

#pragma once
// Settings of the two-channel temperature sensor ("Kanal A", "Kanal B"). Each channel has its
// own send step; the scan interval (send parameter 4) is shared by both.

#include <cstdint>

#include "model/EncodedTemperature.h"
#include "model/SendSteps.h"
#include "platform/Object.h"

class CTempSensor : public CObject {
    ZK_DECLARE_SERIAL(CTempSensor)
public:
    // Columns as in the room controller's table, with scan intervals of their own.
    static const SendStepTable kSendSteps;

    CTempSensor();

    void CopyFrom(const CTempSensor& other);
    bool operator==(const CTempSensor&) const = default;
    void ApplySendSteps();
    void FindSendSteps();
    // B's send step is not part of the record: it keeps its value until FindSendSteps.
    void Serialize(CArchive& ar) override;

    // Member numbers (the image layout counts by them) in the comments; A and B alternate.
    std::int32_t sendModeA = 0;                    // 1
    std::int32_t sendModeB = 0;                    // 2
    std::int32_t cyclicSendingA = 0;               // 3
    std::int32_t cyclicSendingB = 0;               // 4
    std::int32_t cyclicIntervalA = 120;            // 5, seconds
    std::int32_t cyclicIntervalB = 120;            // 6, seconds
    std::int32_t hysteresisA = 10;                 // 7, tenths of a degree
    std::int32_t hysteresisB = 10;                 // 8
    std::int32_t switchPointA = kComfortSetPoint;  // 9, encoded
    std::int32_t switchPointB = kComfortSetPoint;  // 10, encoded
    std::int32_t sendParameter1A = 0;              // 11
    std::int32_t sendParameter1B = 0;              // 12
    std::int32_t sendParameter2A = 0;              // 13
    std::int32_t sendParameter2B = 0;              // 14
    std::int32_t sendParameter3A = 0;              // 15
    std::int32_t sendParameter3B = 0;              // 16
    std::int32_t sendStepA = kDefaultSendStep;     // 17
    std::int32_t sendStepB = kDefaultSendStep;     // 18
    std::int32_t sendParameter4 = 0;               // 19, from the row (A + B) / 2
};

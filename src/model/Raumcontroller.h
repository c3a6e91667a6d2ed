#pragma once
// Settings of a room controller: what it sends (switch commands or temperature values), its
// switch or set points, and two sets of send parameters chosen by a send-step index. The second
// set, with its own set points, goes into the extra block of devices from software version 11.

#include <cstdint>

#include "model/EncodedTemperature.h"
#include "model/SendSteps.h"
#include "platform/Object.h"

class CRaumcontroller : public CObject {
    ZK_DECLARE_SERIAL(CRaumcontroller)
public:
    // Columns: temperature change in tenths of a degree, minimum interval in seconds,
    // accumulated change in degree-minutes, scan interval in seconds. The humidity room
    // controller uses it for its temperature channel.
    static const SendStepTable kSendSteps;

    CRaumcontroller();

    void CopyFrom(const CRaumcontroller& other);
    // Each set's index falls back to 4 when out of range; its four parameters take the row.
    void ApplySendSteps();
    // Each set's index becomes the row whose column 1 matches its parameter 1 (else 4).
    void FindSendSteps();
    void Serialize(CArchive& ar) override;

    // Member numbers (the image layout counts by them) in the comments.
    std::int32_t sendMode = 0;                       // 1: 0 switch commands, 1 temperature values
    std::int32_t cyclicSending = 0;                  // 2
    std::int32_t cyclicInterval = 120;               // 3, seconds
    std::int32_t oemHeatingVariant = 0;              // 4
    std::int32_t heatingActuatorMode = 0;            // 5: set points are Comfort/ECO
    std::int32_t furtherSetting6 = 0;                // 6, kept and stored only
    std::int32_t furtherSetting7 = 0;                // 7, kept and stored only
    std::int32_t hysteresis = 10;                    // 8, tenths of a degree
    std::int32_t setPoint1 = kComfortSetPoint;       // 9, encoded
    std::int32_t sendParameter1 = 0;                 // 10
    std::int32_t sendParameter2 = 0;                 // 11
    std::int32_t sendParameter3 = 0;                 // 12
    std::int32_t sendStep = kDefaultSendStep;        // 13
    std::int32_t sendParameter4 = 0;                 // 14
    std::int32_t setPoint2 = kEcoSetPoint;           // 15, encoded
    std::int32_t wheelOffset = 0;                    // 16, tenths of a degree
    std::int32_t secondSendParameter1 = 0;           // 17
    std::int32_t secondSendParameter2 = 0;           // 18
    std::int32_t secondSendParameter3 = 0;           // 19
    std::int32_t secondSendParameter4 = 0;           // 20
    std::int32_t secondSendStep = kDefaultSendStep;  // 21
    std::int32_t secondComfort = kComfortSetPoint;   // 22, encoded
    std::int32_t secondEco = kEcoSetPoint;           // 23, encoded

private:
    void UpgradeOldRecord(std::int32_t version);
};

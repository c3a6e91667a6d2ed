#pragma once
// Settings of a room controller with humidity sensor: the temperature channel of the room
// controller, a humidity channel with its own send-step table, and a second set of temperature
// send parameters and set points for the extra block.

#include <cstdint>

#include "model/EncodedTemperature.h"
#include "model/SendSteps.h"
#include "platform/Object.h"

class CRCFeuchte : public CObject {
    ZK_DECLARE_SERIAL(CRCFeuchte)
public:
    // The temperature channel uses the room controller's table; only columns 1 to 3 of this
    // one are used.
    static const SendStepTable kHumiditySendSteps;

    CRCFeuchte();

    void CopyFrom(const CRCFeuchte& other);
    void ApplySendSteps();
    void FindSendSteps();
    void Serialize(CArchive& ar) override;

    // Member numbers (the image layout counts by them) in the comments. Humidity values are
    // tenths of a percent.
    std::int32_t sendMode = 0;                         // 1: 0 switch commands, 1 temperature values
    std::int32_t cyclicSending = 0;                    // 2
    std::int32_t cyclicInterval = 120;                 // 3, seconds
    std::int32_t hysteresis = 10;                      // 4, tenths of a degree
    std::int32_t setPoint1 = kComfortSetPoint;         // 5, encoded
    std::int32_t sendParameter1 = 0;                   // 6
    std::int32_t sendParameter2 = 0;                   // 7
    std::int32_t sendParameter3 = 0;                   // 8
    std::int32_t sendStep = kDefaultSendStep;          // 9
    std::int32_t oemHeatingVariant = 0;                // 10
    std::int32_t heatingActuatorMode = 0;              // 11
    std::int32_t furtherSetting12 = 0;                 // 12, kept and stored only
    std::int32_t furtherSetting13 = 0;                 // 13, kept and stored only
    std::int32_t sendParameter4 = 0;                   // 14
    std::int32_t setPoint2 = kEcoSetPoint;             // 15, encoded
    std::int32_t humiditySwitchPoint = 500;            // 16
    std::int32_t humidityHysteresis = 50;              // 17
    std::int32_t temperatureOffset = 0;                // 18, tenths of a degree
    std::int32_t humidityOffset = 0;                   // 19
    std::int32_t wheelOffset = 0;                      // 20, tenths of a degree
    std::int32_t humiditySendMode = 0;                 // 21: 0 switch commands, 1 humidity values
    std::int32_t humiditySendParameter1 = 0;           // 22
    std::int32_t humiditySendParameter2 = 0;           // 23
    std::int32_t humiditySendParameter3 = 0;           // 24
    std::int32_t humiditySendStep = kDefaultSendStep;  // 25
    std::int32_t humidityCyclicSending = 0;            // 26
    std::int32_t humidityCyclicInterval = 120;         // 27, seconds
    std::int32_t secondSendParameter1 = 0;             // 28
    std::int32_t secondSendParameter2 = 0;             // 29
    std::int32_t secondSendParameter3 = 0;             // 30
    std::int32_t secondSendParameter4 = 0;             // 31
    std::int32_t secondSendStep = kDefaultSendStep;    // 32
    std::int32_t secondComfort = kComfortSetPoint;     // 33, encoded
    std::int32_t secondEco = kEcoSetPoint;             // 34, encoded

private:
    void UpgradeOldRecord(std::int32_t version);
};

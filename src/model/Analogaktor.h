#pragma once
// Settings of the analog actuator: a dimming actuator with a 0-10 V or 1-10 V output, a linear
// or logarithmic curve and an optional relay. Members 1 to 13 are those of the dimming actuator;
// members 19 to 32 are the second set of the extra block that the device keeps after a reset.

#include <cstdint>

#include "platform/Object.h"

class CAnalogaktor : public CObject {
    ZK_DECLARE_SERIAL(CAnalogaktor)
public:
    void CopyFrom(const CAnalogaktor& other);
    bool operator==(const CAnalogaktor&) const = default;
    void Serialize(CArchive& ar) override;

    // The hook that the image builder and parser pass values through; this device needs no
    // conversion.
    static std::int32_t ConvertValue(std::int32_t value) { return value; }

    // Member numbers (the image layout counts by them) in the comments. Members 1 and 7 to 10
    // are kept and stored; the image fixes what they carry.
    std::int32_t value1 = 0;                      // 1
    std::int32_t preWarningBlinks = 2;            // 2
    std::int32_t blinkWhenLearning = 1;           // 3
    std::int32_t blinkOnWeakBattery = 1;          // 4
    std::int32_t lowerLimit = 20;                 // 5, percent
    std::int32_t upperLimit = 100;                // 6, percent
    std::int32_t value7 = 5;                      // 7
    std::int32_t value8 = 50;                     // 8
    std::int32_t value9 = 0;                      // 9
    std::int32_t value10 = 0;                     // 10
    std::int32_t pwmRestart = 0;                  // 11
    std::int32_t preWarningTime = 15;             // 12, seconds
    std::int32_t powerReturn = 2;                 // 13
    std::int32_t relayPresent = 1;                // 14
    std::int32_t relaySwitchesAlong = 1;          // 15
    std::int32_t outputRange = 1;                 // 16: 0 for 0-10 V, 1 for 1-10 V
    std::int32_t characteristic = 0;              // 17: 0 linear, 1 logarithmic
    std::int32_t characteristicFactor = 0;        // 18, -127..127
    std::int32_t secondLowerLimit = 20;           // 19, percent
    std::int32_t secondUpperLimit = 100;          // 20, percent
    std::int32_t secondPreWarningBlinks = 2;      // 21
    std::int32_t secondBlinkWhenLearning = 1;     // 22
    std::int32_t secondBlinkOnWeakBattery = 1;    // 23
    std::int32_t secondPwmRestart = 0;            // 24
    std::int32_t secondPreWarningTime = 15;       // 25, seconds
    std::int32_t secondPowerReturn = 2;           // 26
    std::int32_t secondRelayPresent = 1;          // 27
    std::int32_t secondRelaySwitchesAlong = 1;    // 28
    std::int32_t secondOutputRange = 1;           // 29
    std::int32_t secondCharacteristic = 0;        // 30
    std::int32_t secondCharacteristicFactor = 0;  // 31
    std::int32_t secondLastValueInBasicMode = 0;  // 32, devices from software version 7
};

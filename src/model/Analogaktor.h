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
    void Serialize(CArchive& ar) override;

    // The hook that the image builder and parser pass values through; this device needs no
    // conversion.
    static std::int32_t ConvertValue(std::int32_t value) { return value; }

    // Member numbers (the image layout counts by them) in the comments. Members whose device
    // meaning the image alone fixes keep their number as name.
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
    std::int32_t output14 = 1;                    // 14
    std::int32_t output15 = 1;                    // 15
    std::int32_t output16 = 1;                    // 16
    std::int32_t output17 = 0;                    // 17
    std::int32_t output18 = 0;                    // 18
    std::int32_t secondLowerLimit = 20;           // 19, percent
    std::int32_t secondUpperLimit = 100;          // 20, percent
    std::int32_t secondPreWarningBlinks = 2;      // 21
    std::int32_t second22 = 1;                    // 22
    std::int32_t second23 = 1;                    // 23
    std::int32_t second24 = 0;                    // 24
    std::int32_t secondPreWarningTime = 15;       // 25, seconds
    std::int32_t second26 = 2;                    // 26
    std::int32_t second27 = 1;                    // 27
    std::int32_t second28 = 1;                    // 28
    std::int32_t second29 = 1;                    // 29
    std::int32_t second30 = 0;                    // 30
    std::int32_t second31 = 0;                    // 31
    std::int32_t secondLastValueInBasicMode = 0;  // 32, devices from software version 7
};

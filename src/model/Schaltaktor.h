#pragma once
// Settings of a switching actuator (also the first set of the routing actuator). The first set
// goes into the device's main parameter block, the second into the extra block of newer devices.

#include <cstdint>

#include "platform/Object.h"

class CSchaltaktor : public CObject {
    ZK_DECLARE_SERIAL(CSchaltaktor)
public:
    void CopyFrom(const CSchaltaktor& other);
    bool operator==(const CSchaltaktor&) const = default;
    void Serialize(CArchive& ar) override;

    // Power-return behaviour codes.
    static constexpr std::int32_t kPowerReturnOff = 0;
    static constexpr std::int32_t kPowerReturnOn = 1;
    static constexpr std::int32_t kPowerReturnOldValue = 2;

    // Member numbers (the image layout counts by them) in the comments.
    std::int32_t preWarningBlinks = 2;                // 1, 0..127
    std::int32_t blinkWhenLearning = 1;               // 2
    std::int32_t blinkOnWeakBattery = 1;              // 3
    std::int32_t preWarningTime = 15;                 // 4, seconds 0..65535
    std::int32_t pwmRestart = 0;                      // 5
    std::int32_t powerReturn = kPowerReturnOldValue;  // 6
    std::int32_t basicModePush = 0;                   // 7
    // The second set keeps PWM restart before the pre-warning time.
    std::int32_t secondPreWarningBlinks = 2;                // 8
    std::int32_t secondBlinkWhenLearning = 1;               // 9
    std::int32_t secondBlinkOnWeakBattery = 1;              // 10
    std::int32_t secondPwmRestart = 0;                      // 11
    std::int32_t secondPreWarningTime = 15;                 // 12
    std::int32_t secondPowerReturn = kPowerReturnOldValue;  // 13
    std::int32_t secondBasicModePush = 0;                   // 14

private:
    void SetSecondSetOfVersion0Record();
};

#pragma once
// Device-wide settings of the dimming actuator. The analog actuator starts with the same
// thirteen settings.

#include <cstdint>

#include "platform/Object.h"

class CDimmer : public CObject {
    ZK_DECLARE_SERIAL(CDimmer)
public:
    void CopyFrom(const CDimmer& other);
    bool operator==(const CDimmer&) const = default;
    void Serialize(CArchive& ar) override;

    // A device dimming value 0..255 as percent 0..100, rounded to the nearest whole percent.
    static std::int32_t ByteToPercent(std::int32_t value);

    // Member numbers (the image layout counts by them) in the comments. Members 1 and 7 to 10
    // are kept and stored; the image fixes what they carry.
    std::int32_t value1 = 0;              // 1
    std::int32_t preWarningBlinks = 2;    // 2, 0..127
    std::int32_t blinkWhenLearning = 1;   // 3
    std::int32_t blinkOnWeakBattery = 1;  // 4
    std::int32_t lowerLimit = 20;         // 5, percent
    std::int32_t upperLimit = 100;        // 6, percent
    std::int32_t value7 = 5;              // 7
    std::int32_t value8 = 50;             // 8
    std::int32_t value9 = 0;              // 9
    std::int32_t value10 = 0;             // 10
    std::int32_t pwmRestart = 0;          // 11
    std::int32_t preWarningTime = 15;     // 12, seconds 0..65535
    std::int32_t powerReturn = 2;         // 13: 0 off, 1 on, 2 old value
};

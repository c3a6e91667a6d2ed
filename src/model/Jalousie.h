#pragma once
// Settings of a blind actuator: the run time and two sets of eleven settings. Type 18 uses the
// first five settings of the first set, type 27 the whole first set and the second set, which
// the device keeps after a reset to its delivery state.

#include <cstdint>

#include "platform/Object.h"

class CJalousie : public CObject {
    ZK_DECLARE_SERIAL(CJalousie)
public:
    void CopyFrom(const CJalousie& other);
    bool operator==(const CJalousie&) const = default;
    void Serialize(CArchive& ar) override;

    // Function codes.
    static constexpr std::int32_t kFunctionBlind = 10;
    static constexpr std::int32_t kFunctionShutterWithOpening = 30;
    static constexpr std::int32_t kFunctionShutter = 31;
    // Basic-mode run time meaning "unlimited".
    static constexpr std::int32_t kUnlimitedRunTime = 65535;

    // Member numbers (the image layout counts by them) in the comments; times in ms unless said.
    std::int32_t stepDuration = 300;               // 1
    std::int32_t runTime = 600;                    // 2, tenths of a second
    std::int32_t reversalPause = 800;              // 3
    std::int32_t blinkWhenLearning = 1;            // 4
    std::int32_t pushModeTime = 1500;              // 5
    std::int32_t counterRunTime = 5000;            // 6
    std::int32_t basicModeRunTime = 600;           // 7, tenths of a second
    std::int32_t function = kFunctionBlind;        // 8
    std::int32_t safetyPosition = 0;               // 9: 0 up, 1 down, 2 stop
    std::int32_t safetyLink = 0;                   // 10: 0 or, 1 and
    std::int32_t cycleExpiredAtRestart = 0;        // 11
    std::int32_t resetSafetyAtRestart = 1;         // 12
    std::int32_t secondStepDuration = 300;         // 13
    std::int32_t secondReversalPause = 800;        // 14
    std::int32_t secondBlinkWhenLearning = 1;      // 15
    std::int32_t secondPushModeTime = 1500;        // 16
    std::int32_t secondCounterRunTime = 5000;      // 17
    std::int32_t secondBasicModeRunTime = 600;     // 18
    std::int32_t secondFunction = kFunctionBlind;  // 19
    std::int32_t secondSafetyPosition = 0;         // 20
    std::int32_t secondSafetyLink = 0;             // 21
    std::int32_t secondCycleExpiredAtRestart = 0;  // 22
    std::int32_t secondResetSafetyAtRestart = 1;   // 23

private:
    void KeepOnlyVersion0Fields();
};

/*
 * Converts device dimming values to percent, and copies and serializes the dimming settings.
 */
#include "model/Dimmer.h"

#include "model/RecordFields.h"

ZK_IMPLEMENT_SERIAL(CDimmer, CObject)

std::int32_t CDimmer::ByteToPercent(std::int32_t value) {
    if (value < 1) return 0;
    if (value >= 255) return 100;
    // Adding 0.5 makes the cast round: 127 gives 49.8 + 0.5, cut to 50.
    return static_cast<std::int32_t>(value * (100.0 / 255.0) + 0.5);
}

void CDimmer::CopyFrom(const CDimmer& other) {
    *this = other;
}

void CDimmer::Serialize(CArchive& ar) {
    ExchangeRecordVersion(ar, 0);
    ar.ReservedDwords(3);
    ExchangeFields(ar, {&value1, &preWarningBlinks, &blinkWhenLearning, &blinkOnWeakBattery,
                        &lowerLimit, &upperLimit, &value7, &value8, &value9, &value10});
    // Record order, the reverse of the declaration order; changing it would misread stored
    // records.
    ExchangeFields(ar, {&powerReturn, &preWarningTime, &pwmRestart});
    ar.ReservedDwords(5);
    ar.ReservedTimes(1);
    ar.ReservedDwords(4);
    ar.ReservedStrings(2);
}

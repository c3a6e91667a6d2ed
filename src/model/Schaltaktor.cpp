/*
 * Exchanges both sets of switching actuator settings with the archive, in a field order that
 * differs from the member order. The second set is split around the first: four of its fields come
 * before it, three after.
 */
#include "model/Schaltaktor.h"

#include "model/RecordFields.h"

ZK_IMPLEMENT_SERIAL(CSchaltaktor, CObject)

void CSchaltaktor::CopyFrom(const CSchaltaktor& other) {
    *this = other;
}

void CSchaltaktor::Serialize(CArchive& ar) {
    const std::int32_t version = ExchangeRecordVersion(ar, 1);
    ExchangeFields(ar, {&secondPreWarningBlinks, &secondBlinkWhenLearning,
                        &secondBlinkOnWeakBattery, &secondPowerReturn});
    ExchangeFields(ar, {&preWarningBlinks, &blinkWhenLearning, &blinkOnWeakBattery, &powerReturn,
                        &preWarningTime, &pwmRestart, &basicModePush});
    ExchangeFields(ar, {&secondPreWarningTime, &secondPwmRestart, &secondBasicModePush});
    ar.ReservedDwords(1);
    ar.ReservedTimes(1);
    ar.ReservedDwords(4);
    ar.ReservedStrings(2);
    // Comes after the exchanges, so that the defaults replace what the old record held; a version
    // 1 record keeps its stored second set.
    if (ar.IsLoading() && version == 0) SetSecondSetOfVersion0Record();
}

// Records of version 0 carried no meaningful second set; these are the device's own
// delivery values, with PWM restart on.
void CSchaltaktor::SetSecondSetOfVersion0Record() {
    secondPreWarningBlinks = 2;
    secondBlinkWhenLearning = 1;
    secondBlinkOnWeakBattery = 1;
    secondPwmRestart = 1;
    secondPreWarningTime = 15;
    secondPowerReturn = kPowerReturnOldValue;
    secondBasicModePush = 0;
}

/*
 * Copies and stores the sensor settings and computes the extra seconds for cyclic sending, which
 * depend on the power supply.
 */
#include "model/CelvanaSensor.h"

#include "model/RecordFields.h"

ZK_IMPLEMENT_SERIAL(CCelvanaSensor, CObject)

void CCelvanaSensor::CopyFrom(const CCelvanaSensor& other) {
    *this = other;
}

std::int32_t CCelvanaSensor::GetSendTimeOffset(bool mainsPowered) const {
    // Mode 1 with only contact A sending gives 0; with both sending on battery, reaction step 5
    // gives 8.
    if (operatingMode != 1 || cyclicSendA == 0 || cyclicSendB == 0) return 0;
    return mainsPowered ? 3 : reactionStep + 3;
}

void CCelvanaSensor::Serialize(CArchive& ar) {
    ExchangeRecordVersion(ar, 0);
    ar.ReservedDwords(2);
    ExchangeFields(ar, {&prcNumber, &operatingMode, &contactAKind, &contactBKind, &cyclicSendA,
                        &cyclicSendB, &cyclicIntervalA, &cyclicIntervalB, &reactionStep});
    ar.ReservedDwords(5);
    ar.ReservedTimes(1);
    ar.ReservedDwords(4);
    ar.ReservedStrings(2);
}

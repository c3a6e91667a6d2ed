/*
 * Copies all router settings, the WH factor included, but stores only the delay factor and the
 * time base among reserved blocks.
 */
#include "model/CelvanaRouter.h"

#include "model/RecordFields.h"

ZK_IMPLEMENT_SERIAL(CCelvanaRouter, CObject)

void CCelvanaRouter::CopyFrom(const CCelvanaRouter& other) {
    *this = other;
}

void CCelvanaRouter::Serialize(CArchive& ar) {
    ExchangeRecordVersion(ar, 0);
    ar.ReservedDwords(3);
    ExchangeFields(ar, {&delayFactor, &timeBase});
    ar.ReservedDwords(15);
    ar.ReservedTimes(1);
    ar.ReservedDwords(4);
    ar.ReservedStrings(2);
}

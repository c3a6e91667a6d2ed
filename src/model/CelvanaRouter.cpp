#include "model/CelvanaRouter.h"

#include "model/RecordFields.h"

ZK_IMPLEMENT_SERIAL(CCelvanaRouter, CObject)

void CCelvanaRouter::CopyFrom(const CCelvanaRouter& other) {
    delayFactor = other.delayFactor;
    timeBase = other.timeBase;
    whFactor = other.whFactor;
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

/*
 * Archives a record version followed by reserved values only, as a fixed block.
 */
#include "model/MCH.h"

#include "model/RecordFields.h"

ZK_IMPLEMENT_SERIAL(CMCH, CObject)

void CMCH::Serialize(CArchive& ar) {
    ExchangeRecordVersion(ar, 0);
    ar.ReservedDwords(51);
    ar.ReservedTimes(12);
    ar.ReservedDwords(24);
    ar.ReservedStrings(12);
}

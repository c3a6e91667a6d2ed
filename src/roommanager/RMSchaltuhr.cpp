/*
 * Names a time switch by its number and exchanges it with the archive, nesting the week programme
 * as the last part of the record.
 */
#include "roommanager/RMSchaltuhr.h"

#include "roommanager/RMPartTexts.h"

ZK_IMPLEMENT_SERIAL(CRMSchaltuhr, CObject)

std::string CRMSchaltuhr::DefaultName(int index) {
    return RMDefaultName(IDS_RM_TIMESWITCH_NAME, index);
}

CRMSchaltuhr::CRMSchaltuhr(int index) : name(DefaultName(index)) {}

void CRMSchaltuhr::CopyFrom(const CRMSchaltuhr& source) {
    *this = source;
}

void CRMSchaltuhr::Serialize(CArchive& ar) {
    ar.ReservedDwords(4);
    ar.Exchange(name);
    ar.ReservedDwords(1);
    // The changed flag precedes cyclicSending; swapping them would exchange their meaning in
    // stored records.
    ar.Exchange(changed);
    ar.Exchange(cyclicSending);
    ar.ReservedDwords(3);
    ar.ReservedStrings(1);
    ar.ReservedDwords(3);
    ar.ReservedTimes(1);
    ar.ReservedStrings(2);
    programme.Serialize(ar);
}

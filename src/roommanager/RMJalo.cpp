/*
 * Names a new shading group and exchanges it with an archive: first its own values between
 * reserved fields, then the week programme and the release condition.
 */
#include "roommanager/RMJalo.h"

#include "roommanager/RMPartTexts.h"

ZK_IMPLEMENT_SERIAL(CRMJalo, CObject)

std::string CRMJalo::DefaultName(int index) {
    return RMDefaultName(IDS_RM_SHADING_NAME, index);
}

// The rest comes from the member defaults, among them the programme's 6, 0, 22, 0.
CRMJalo::CRMJalo(int index) : name(DefaultName(index)) {}

void CRMJalo::CopyFrom(const CRMJalo& source) {
    *this = source;
}

void CRMJalo::Serialize(CArchive& ar) {
    ar.ReservedDwords(4);
    ar.Exchange(name);
    ar.ReservedDwords(1);
    ar.Exchange(changed);
    ar.Exchange(cyclicSending);
    ar.Exchange(hysteresis);
    ar.Exchange(minimumTime);
    ar.ReservedDwords(1);
    ar.ReservedStrings(1);
    ar.ReservedDwords(2);
    ar.Exchange(releaseValue);
    ar.ReservedTimes(1);
    ar.ReservedStrings(2);
    // These two exchange their own fields, so their order counts as well.
    programme.Serialize(ar);
    release.Serialize(ar);
}

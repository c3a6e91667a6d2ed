/*
 * Names a scene by its number and exchanges it with the archive, ending with the nested
 * references.
 */
#include "roommanager/RMSzene.h"

#include "roommanager/RMPartTexts.h"

ZK_IMPLEMENT_SERIAL(CRMSzene, CObject)

std::string CRMSzene::DefaultName(int index) {
    return RMDefaultName(IDS_RM_SCENE_NAME, index);
}

CRMSzene::CRMSzene(int index) : name(DefaultName(index)) {}

void CRMSzene::CopyFrom(const CRMSzene& source) {
    *this = source;
}

void CRMSzene::Serialize(CArchive& ar) {
    ar.ReservedDwords(4);
    ar.Exchange(name);
    ar.ReservedDwords(1);
    ar.Exchange(inUse);
    ar.Exchange(changed);
    ar.ReservedDwords(3);
    ar.ReservedStrings(1);
    ar.ReservedDwords(3);
    ar.ReservedTimes(1);
    ar.ReservedStrings(2);
    // The release comes before the actions, against the declaration order; the actions follow
    // without a count, so kActionCount fixes the record's length.
    release.Serialize(ar);
    for (CRMVar& action : actions) action.Serialize(ar);
}

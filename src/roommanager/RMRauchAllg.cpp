/*
 * Sets the smoke reaction to its defaults and exchanges it with the archive, the output reference
 * last.
 */
#include "roommanager/RMRauchAllg.h"

ZK_IMPLEMENT_SERIAL(CRMRauchAllg, CObject)

void CRMRauchAllg::Reset() {
    actionOn = 0;
    beeperOn = 0;
    actionMinutes = 3;
    beeperMinutes = 3;
    changed = 0;
    beeperOnFaults = 0;
    actionTarget = CRMVar(0, 0, 0);
}

void CRMRauchAllg::CopyFrom(const CRMRauchAllg& source) {
    *this = source;
}

void CRMRauchAllg::Serialize(CArchive& ar) {
    // Reserved slots hold their place in the record; altering a count or the order would shift the
    // fields behind it.
    ar.ReservedDwords(4);
    ar.Exchange(actionOn);
    ar.Exchange(beeperOn);
    ar.Exchange(actionMinutes);
    ar.Exchange(beeperMinutes);
    ar.Exchange(beeperOnFaults);
    ar.Exchange(changed);
    ar.ReservedStrings(1);
    ar.ReservedDwords(3);
    ar.ReservedTimes(1);
    ar.ReservedStrings(2);
    actionTarget.Serialize(ar);
}

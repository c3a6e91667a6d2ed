/*
 * Supplies the factory settings and the archive layout of the presence simulation. The constructor
 * runs Reset, and Serialize passes the archive on to release and then timeProgramme, so that order
 * is part of the format.
 */
#include "roommanager/RMAnwesenheit.h"

#include "platform/Archive.h"

ZK_IMPLEMENT_SERIAL(CRMAnwesenheit, CObject)

void CRMAnwesenheit::Reset() {
    changed = 0;
    secondValue = 15;
    thirdValue = 60;
    release = CRMVar(CRMVar::kNone, 0, 0);
    for (int day = 0; day < CZeitprogramm::kDays; ++day)
        timeProgramme.Range(day, 0).Set(0, 0, 24, 0);
}

void CRMAnwesenheit::CopyFrom(const CRMAnwesenheit& other) {
    *this = other;
}

void CRMAnwesenheit::Serialize(CArchive& ar) {
    ar.ReservedDwords(4);
    ar.ReservedStrings(1);
    ar.Exchange(changed);
    ar.Exchange(secondValue);
    ar.Exchange(thirdValue);
    ar.ReservedDwords(3);
    ar.ReservedTimes(1);
    ar.ReservedDwords(4);
    ar.ReservedStrings(2);
    release.Serialize(ar);
    timeProgramme.Serialize(ar);
}

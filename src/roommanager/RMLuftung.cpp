/*
 * Names a new ventilation and exchanges its name, changed flag and week programme with an archive.
 */
#include "roommanager/RMLuftung.h"

#include "roommanager/RMPartTexts.h"

ZK_IMPLEMENT_SERIAL(CRMLuftung, CObject)

std::string CRMLuftung::DefaultName(int index) {
    return RMDefaultName(IDS_RM_VENTILATION_NAME, index);
}

CRMLuftung::CRMLuftung(int index) : name(DefaultName(index)) {}

void CRMLuftung::CopyFrom(const CRMLuftung& source) {
    *this = source;
}

void CRMLuftung::Serialize(CArchive& ar) {
    ar.ReservedDwords(4);
    ar.Exchange(name);
    ar.ReservedDwords(1);
    ar.Exchange(changed);
    // The reserved fields hold no settings but keep the programme at its place in the record.
    ar.ReservedDwords(4);
    ar.ReservedStrings(1);
    ar.ReservedDwords(3);
    ar.ReservedTimes(1);
    ar.ReservedStrings(2);
    programme.Serialize(ar);
}

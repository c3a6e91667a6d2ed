/*
 * Gives a smoke-detector input its numbered default name and its record, whose head and tail come
 * from helpers shared with the other alarm inputs.
 */
#include "roommanager/RMRauchEingang.h"

#include "roommanager/RMPartTexts.h"

ZK_IMPLEMENT_SERIAL(CRMRauchEingang, CObject)

std::string CRMRauchEingang::DefaultName(int index) {
    return RMDefaultName(IDS_RM_SMOKE_NAME, index);
}

CRMRauchEingang::CRMRauchEingang(int index) : RMAlarmInput(DefaultName(index)) {}

void CRMRauchEingang::CopyFrom(const CRMRauchEingang& source) {
    *this = source;
}

void CRMRauchEingang::Serialize(CArchive& ar) {
    ExchangeHead(ar);
    // This reserved string precedes valueE, unlike in the security input's record.
    ar.ReservedStrings(1);
    ar.Exchange(valueE);
    ar.Exchange(cyclicReception);
    ar.Exchange(valueF);
    SkipReservedTail(ar);
}

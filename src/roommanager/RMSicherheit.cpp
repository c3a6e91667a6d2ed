/*
 * Builds a security input, which starts in zone 1, and exchanges the fields between the common
 * head and tail of an alarm input's record.
 */
#include "roommanager/RMSicherheit.h"

#include "roommanager/RMPartTexts.h"

ZK_IMPLEMENT_SERIAL(CRMSicherheit, CObject)

std::string CRMSicherheit::DefaultName(int index) {
    return RMDefaultName(IDS_RM_SECURITY_NAME, index);
}

CRMSicherheit::CRMSicherheit(int index) : RMAlarmInput(DefaultName(index)), zone(1) {}

void CRMSicherheit::CopyFrom(const CRMSicherheit& source) {
    *this = source;
}

void CRMSicherheit::Serialize(CArchive& ar) {
    ExchangeHead(ar);
    ar.Exchange(valueE);
    ar.Exchange(delayed);
    ar.Exchange(cyclicReception);
    // The zone stands between cyclicReception and valueF.
    ar.Exchange(zone);
    ar.Exchange(valueF);
    SkipReservedTail(ar);
}

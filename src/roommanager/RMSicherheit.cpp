#include "roommanager/RMSicherheit.h"

#include "roommanager/RMPartTexts.h"

ZK_IMPLEMENT_SERIAL(CRMSicherheit, CObject)

std::string CRMSicherheit::DefaultName(int index) {
    return RMDefaultName(IDS_RM_SECURITY_NAME, index);
}

CRMSicherheit::CRMSicherheit(int index) : RMAlarmInput(DefaultName(index)), zone(1) {}

void CRMSicherheit::CopyFrom(const CRMSicherheit& source) {
    static_cast<RMAlarmInput&>(*this) = source;
    delayed = source.delayed;
    zone = source.zone;
}

void CRMSicherheit::Serialize(CArchive& ar) {
    ExchangeHead(ar);
    ar.Exchange(valueE);
    ar.Exchange(delayed);
    ar.Exchange(cyclicReception);
    ar.Exchange(zone);
    ar.Exchange(valueF);
    SkipReservedTail(ar);
}

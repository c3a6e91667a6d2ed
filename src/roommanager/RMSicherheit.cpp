#include "roommanager/RMSicherheit.h"

#include "roommanager/RMPartTexts.h"

ZK_IMPLEMENT_SERIAL(CRMSicherheit, CObject)

std::string CRMSicherheit::DefaultName(int index) {
    return RMDefaultName(IDS_RM_SECURITY_NAME, index);
}

CRMSicherheit::CRMSicherheit(int index)
    : name(DefaultName(index)),
      onText(LoadString(IDS_RM_STATE_ON)),
      offText(LoadString(IDS_RM_STATE_OFF)),
      alarmState(1),
      valueE(1),
      cyclicReception(20),
      zone(1) {}

void CRMSicherheit::CopyFrom(const CRMSicherheit& source) {
    name = source.name;
    onText = source.onText;
    offText = source.offText;
    alarmState = source.alarmState;
    valueE = source.valueE;
    valueF = source.valueF;
    delayed = source.delayed;
    cyclicReception = source.cyclicReception;
    zone = source.zone;
    changed = source.changed;
}

void CRMSicherheit::Serialize(CArchive& ar) {
    ar.ReservedDwords(1);
    ar.Exchange(changed);
    ar.ReservedDwords(2);
    ar.Exchange(name);
    ar.Exchange(onText);
    ar.Exchange(offText);
    ar.Exchange(alarmState);
    ar.Exchange(valueE);
    ar.Exchange(delayed);
    ar.Exchange(cyclicReception);
    ar.Exchange(zone);
    ar.Exchange(valueF);
    ar.ReservedTimes(1);
    ar.ReservedStrings(1);
    ar.ReservedDwords(4);
    ar.ReservedStrings(2);
}

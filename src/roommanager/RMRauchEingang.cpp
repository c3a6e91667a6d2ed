#include "roommanager/RMRauchEingang.h"

#include "roommanager/RMPartTexts.h"

ZK_IMPLEMENT_SERIAL(CRMRauchEingang, CObject)

std::string CRMRauchEingang::DefaultName(int index) {
    return RMDefaultName(IDS_RM_SMOKE_NAME, index);
}

CRMRauchEingang::CRMRauchEingang(int index)
    : name(DefaultName(index)),
      onText(LoadString(IDS_RM_STATE_ON)),
      offText(LoadString(IDS_RM_STATE_OFF)),
      alarmState(1),
      valueE(1),
      cyclicReception(20) {}

void CRMRauchEingang::CopyFrom(const CRMRauchEingang& source) {
    name = source.name;
    onText = source.onText;
    offText = source.offText;
    alarmState = source.alarmState;
    valueE = source.valueE;
    valueF = source.valueF;
    cyclicReception = source.cyclicReception;
    changed = source.changed;
}

void CRMRauchEingang::Serialize(CArchive& ar) {
    ar.ReservedDwords(1);
    ar.Exchange(changed);
    ar.ReservedDwords(2);
    ar.Exchange(name);
    ar.Exchange(onText);
    ar.Exchange(offText);
    ar.Exchange(alarmState);
    ar.ReservedStrings(1);
    ar.Exchange(valueE);
    ar.Exchange(cyclicReception);
    ar.Exchange(valueF);
    ar.ReservedTimes(1);
    ar.ReservedStrings(1);
    ar.ReservedDwords(4);
    ar.ReservedStrings(2);
}

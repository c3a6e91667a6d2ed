/*
 * Builds a room either bare, for reading a record, or with the defaults of a numbered room, and
 * exchanges it with the archive in a fixed field order.
 */
#include "roommanager/RMRaum.h"

#include "roommanager/RMPartTexts.h"

ZK_IMPLEMENT_SERIAL(CRMRaum, CObject)

std::string CRMRaum::DefaultName(int index) {
    return RMDefaultName(IDS_RM_ROOM_NAME, index);
}

CRMRaum::CRMRaum() : name("??") {}

// Set points are tenths of a degree, so 220 means 22.0. Heating falls from 22.0 over 20.0 to 18.0,
// while cooling rises from 24.0 over 26.0 to 28.0.
CRMRaum::CRMRaum(int index)
    : name(DefaultName(index)),
      showPage(1),
      inertia(kInertiaMedium),
      heatingComfort(220),
      heatingStandby(200),
      heatingNight(180),
      frostProtection(100),
      coolingComfort(240),
      coolingStandby(260),
      coolingNight(280),
      heatProtection(320) {}

void CRMRaum::CopyFrom(const CRMRaum& source) {
    *this = source;
}

void CRMRaum::Serialize(CArchive& ar) {
    ar.ReservedDwords(4);
    ar.Exchange(name);
    ar.Exchange(optimiseSwitchOn);
    ar.Exchange(inertia);
    for (std::int32_t* setPoint :
         {&heatingComfort, &heatingStandby, &heatingNight, &frostProtection, &coolingComfort,
          &coolingStandby, &coolingNight, &heatProtection}) {
        ar.Exchange(*setPoint);
    }
    // The changed flag stands before the offset in the record.
    ar.Exchange(changed);
    ar.Exchange(actualTemperatureOffset);
    for (std::int32_t* flag : {&heatingActuator, &externalActualValue, &externalSetPoint, &showPage,
                               &localKeys, &heatingValve}) {
        ar.Exchange(*flag);
    }
    ar.ReservedDwords(12);
    ar.ReservedTimes(1);
    ar.ReservedDwords(4);
    ar.ReservedStrings(2);
    // Both arrays are written without a count, so changing their sizes changes the record. The
    // further values come first, although they are declared last.
    for (std::int32_t& value : furtherValues) ar.Exchange(value);
    for (std::int32_t& value : windowContactValues) ar.Exchange(value);
    programme.Serialize(ar);
}

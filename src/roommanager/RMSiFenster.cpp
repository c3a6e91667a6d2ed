/*
 * Gives a new window contact its two state texts and exchanges it with the archive.
 */
#include "roommanager/RMSiFenster.h"

#include "roommanager/RMPartTexts.h"

ZK_IMPLEMENT_SERIAL(CRMSiFenster, CObject)

CRMSiFenster::CRMSiFenster(int /*index*/)
    : closedText(LoadString(IDS_RM_WINDOW_CLOSED)),
      openText(LoadString(IDS_RM_WINDOW_OPEN)),
      cyclicReception(20),
      valueJ(1) {}

void CRMSiFenster::CopyFrom(const CRMSiFenster& source) {
    *this = source;
}

void CRMSiFenster::Serialize(CArchive& ar) {
    // The record has its own order: the changed flag leads although it is declared last, and
    // valueH and valueG stand before valueI.
    ar.ReservedDwords(1);
    ar.Exchange(changed);
    ar.Exchange(closedText);
    ar.Exchange(openText);
    ar.Exchange(valueH);
    ar.Exchange(valueG);
    ar.ReservedDwords(1);
    ar.Exchange(valueI);
    ar.Exchange(cyclicReception);
    ar.Exchange(valueJ);
    ar.ReservedTimes(1);
    ar.ReservedStrings(1);
    ar.ReservedDwords(5);
    ar.ReservedStrings(2);
}

/*
 * Builds an output with its numbered default name and moves its fields through an archive in a
 * fixed order, with reserved places between them.
 */
#include "roommanager/RMAusgang.h"

#include "platform/Archive.h"
#include "platform/Format.h"
#include "platform/StringTable.h"

ZK_IMPLEMENT_SERIAL(CRMAusgang, CObject)

namespace {
constexpr int IDS_RM_OUTPUT_NAME = 43201;  // "Ausgang %d"
}

// The start state becomes 10 (off) here, whereas the default constructor leaves it 0 (undefined).
CRMAusgang::CRMAusgang(int index) : name(DefaultName(index)), startState(kStartOff) {}

std::string CRMAusgang::DefaultName(int index) {
    // Indexes count from 0 but names from 1: index 0 gives "Ausgang 1".
    return Format(LoadString(IDS_RM_OUTPUT_NAME), index + 1);
}

void CRMAusgang::CopyFrom(const CRMAusgang& other) {
    *this = other;
}

void CRMAusgang::Serialize(CArchive& ar) {
    ar.ReservedDwords(1);
    // The record keeps presence ahead of changed, unlike the members.
    ar.Exchange(presence);
    ar.Exchange(changed);
    ar.ReservedDwords(1);
    ar.Exchange(name);
    ar.Exchange(startState);
    ar.Exchange(startValue);
    ar.Exchange(analog);
    ar.Exchange(actuatorType);
    ar.Exchange(sms);
    ar.ReservedDwords(1);
    ar.ReservedTimes(1);
    ar.ReservedDwords(4);
    ar.ReservedStrings(2);
}

/*
 * Copies and stores the binary input settings and works out the addend for contact B's cyclic send
 * time.
 */
#include "model/Binareingang.h"

#include "platform/Archive.h"

ZK_IMPLEMENT_SERIAL(CBinareingang, CObject)

void CBinareingang::CopyFrom(const CBinareingang& other) {
    *this = other;
}

std::int32_t CBinareingang::GetIntervalAddend(bool mainsPowered) const {
    // With both contacts sending in mode 1, the default level of 5 gives 5 + 3 = 8 on battery and
    // 3 on mains; one flag off gives 0.
    if (operatingMode != kModeBothSwitches || cyclicSendA == 0 || cyclicSendB == 0) return 0;
    return mainsPowered ? 3 : openBehaviourLevel + 3;
}

void CBinareingang::Serialize(CArchive& ar) {
    std::int32_t version = 0;
    ar.Exchange(version);
    ar.ReservedDwords(3);
    ar.Exchange(operatingMode);
    ar.Exchange(contactAKind);
    ar.Exchange(contactBKind);
    ar.Exchange(cyclicSendA);
    ar.Exchange(cyclicSendB);
    ar.Exchange(cyclicTimeA);
    ar.Exchange(cyclicTimeB);
    ar.Exchange(openBehaviourLevel);
    ar.ReservedDwords(5);
    ar.ReservedTimes(1);
    ar.ReservedDwords(4);
    ar.ReservedStrings(2);
}

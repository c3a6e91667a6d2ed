/*
 * Converts an entered waiting time to seconds and moves one SMS alarm through an archive, with the
 * three "first" values stored ahead of the three "second" ones.
 */
#include "roommanager/RMBluetoothAlarm.h"

#include "platform/Archive.h"

ZK_IMPLEMENT_SERIAL(CRMBluetoothAlarm, CObject)

std::int32_t CRMBluetoothAlarm::WaitingSeconds(std::int32_t minutes) {
    // 5 minutes give 300, the members' default; 0 gives 30, not 0.
    return minutes == 0 ? 30 : minutes * 60;
}

void CRMBluetoothAlarm::CopyFrom(const CRMBluetoothAlarm& other) {
    *this = other;
}

void CRMBluetoothAlarm::Serialize(CArchive& ar) {
    ar.ReservedDwords(1);
    ar.Exchange(changed);
    ar.ReservedDwords(2);
    ar.Exchange(enabled);
    for (auto& value : selections) ar.Exchange(value);
    for (std::int32_t* value :
         {&firstWaitForConfirmation, &firstWaitingSeconds, &firstFurtherNumber,
          &secondWaitForConfirmation, &secondWaitingSeconds, &secondFurtherNumber}) {
        ar.Exchange(*value);
    }
    ar.ReservedDwords(10);
    ar.ReservedTimes(2);
    ar.ReservedDwords(8);
    ar.ReservedStrings(4);
}

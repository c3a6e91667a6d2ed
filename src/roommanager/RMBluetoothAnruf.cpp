/*
 * Moves the call settings through an archive; the signal and event fields are stored ahead of
 * their action counterparts, the reverse of the members, and the caller places follow later.
 */
#include "roommanager/RMBluetoothAnruf.h"

#include "platform/Archive.h"

ZK_IMPLEMENT_SERIAL(CRMBluetoothAnruf, CObject)

void CRMBluetoothAnruf::CopyFrom(const CRMBluetoothAnruf& other) {
    *this = other;
}

void CRMBluetoothAnruf::Serialize(CArchive& ar) {
    ar.ReservedDwords(1);
    ar.Exchange(changed);
    ar.ReservedDwords(2);
    ar.Exchange(signalEnabled);
    ar.Exchange(actionEnabled);
    for (auto& value : eventSelections) ar.Exchange(value);
    for (auto& value : actionSelections) ar.Exchange(value);
    ar.Exchange(numberToCall);
    ar.Exchange(duration);
    // The record carries the changed flag a second time; on reading this later copy wins.
    ar.Exchange(changed);
    // Places go through unconverted, so both -1 and 255 can turn up here for an empty place.
    for (auto& caller : callers) ar.Exchange(caller);
    ar.ReservedDwords(10);
    ar.ReservedTimes(2);
    ar.ReservedDwords(8);
    ar.ReservedStrings(4);
}

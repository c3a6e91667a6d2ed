/*
 * Tests record 12 for the mark of a phone without a passkey and exchanges the 30 records with an
 * archive in one fixed order.
 */
#include "roommanager/RMBluetoothHandyInfo.h"

#include "platform/Archive.h"

ZK_IMPLEMENT_SERIAL(CRMBluetoothHandyInfo, CObject)

namespace {
constexpr int kPasskeyRecord = 12;
const char* const kNoPasskeyMark = "NOKEY";
}  // namespace

// The whole text must match, case included, so an empty record 12 gives false.
bool CRMBluetoothHandyInfo::NeedsNoPasskey() const {
    return text1[kPasskeyRecord] == kNoPasskeyMark;
}

// Takes over `changed` too, which Serialize leaves out.
void CRMBluetoothHandyInfo::CopyFrom(const CRMBluetoothHandyInfo& other) {
    *this = other;
}

void CRMBluetoothHandyInfo::Serialize(CArchive& ar) {
    ar.ReservedDwords(1);
    ar.Exchange(version);
    ar.ReservedDwords(2);
    // The five columns are interleaved by record, so another kRecords would shift all that
    // follows.
    for (int i = 0; i < kRecords; ++i) {
        ar.Exchange(text1[i]);
        ar.Exchange(text2[i]);
        ar.Exchange(text3[i]);
        ar.Exchange(value1[i]);
        ar.Exchange(value2[i]);
    }
    ar.ReservedStrings(16);
    ar.ReservedDwords(15);
    ar.ReservedTimes(2);
    ar.ReservedDwords(8);
    ar.ReservedStrings(10);
}

/*
 * Names new entries and exchanges them with the archive. An entry made with an index gets a
 * numbered name counted from 1; one made without gets the text for unnamed entries until a record
 * replaces it. Both records begin with a version number, which is read but changes nothing in how
 * the rest is read.
 */
#include "model/FBDisplayEntries.h"

#include "model/DeviceDataTextIds.h"
#include "platform/Archive.h"
#include "platform/Format.h"
#include "platform/StringTable.h"

ZK_IMPLEMENT_SERIAL(CFB_LCDAusgang, CObject)
ZK_IMPLEMENT_SERIAL(CFB_LCDSchaltuhr, CObject)

// --- CFB_LCDAusgang ---

CFB_LCDAusgang::CFB_LCDAusgang() : name(LoadString(device_text::kUnnamedEntry)) {}

CFB_LCDAusgang::CFB_LCDAusgang(int index)
    : name(Format(LoadString(device_text::kOutputName), index + 1)) {}

void CFB_LCDAusgang::CopyFrom(const CFB_LCDAusgang& other) {
    *this = other;
}

void CFB_LCDAusgang::Serialize(CArchive& ar) {
    std::int32_t version = 0;
    ar.Exchange(version);
    ar.Exchange(changed);
    ar.ReservedDwords(1);
    ar.Exchange(name);
    ar.ReservedDwords(2);
    // The record's order is not that of the members: visible stands between field2 and field3.
    ar.Exchange(field2);
    ar.Exchange(visible);
    ar.Exchange(field3);
    ar.ReservedTimes(1);
    ar.ReservedDwords(4);
    ar.ReservedStrings(2);
}

// --- CFB_LCDSchaltuhr ---

CFB_LCDSchaltuhr::CFB_LCDSchaltuhr() : name(LoadString(device_text::kUnnamedEntry)) {}

CFB_LCDSchaltuhr::CFB_LCDSchaltuhr(int index)
    : name(Format(LoadString(device_text::kTimeSwitchName), index + 1)) {}

void CFB_LCDSchaltuhr::CopyFrom(const CFB_LCDSchaltuhr& other) {
    *this = other;
}

void CFB_LCDSchaltuhr::Serialize(CArchive& ar) {
    std::int32_t version = 0;
    ar.Exchange(version);
    ar.ReservedDwords(3);
    ar.Exchange(name);
    ar.ReservedDwords(1);
    ar.Exchange(changed);
    ar.Exchange(cyclicSend);
    ar.Exchange(assignedOutput);
    ar.Exchange(copySource);
    ar.ReservedDwords(1);
    ar.ReservedTimes(1);
    ar.ReservedDwords(4);
    ar.ReservedStrings(2);
    // The programme is embedded in the entry, so its own data follows directly as the last part.
    timeProgramme.Serialize(ar);
}

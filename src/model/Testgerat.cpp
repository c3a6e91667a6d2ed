/*
 * Gives a new test device five ready-made telegram templates and moves them to and from the
 * archive in a fixed record layout.
 */
#include "model/Testgerat.h"

#include <algorithm>

#include "platform/Archive.h"

ZK_IMPLEMENT_SERIAL(CTestgerat, CObject)

namespace {
constexpr std::uint8_t kDefaultTemplateStart[] = {'P', 0, 19, 17, 2, 4};
// Each template is stored in a slot of 62 bytes; the record ends with a reserved tail.
constexpr int kTemplateSlotPadding = 17;
constexpr int kRecordTailBytes = 124;
}  // namespace

CTestgerat::CTestgerat() {
    for (Template& t : templates) {
        // Sets the first six bytes; the other 39 stay 0 from the member's initializer.
        std::copy(std::begin(kDefaultTemplateStart), std::end(kDefaultTemplateStart), t.begin());
    }
}

void CTestgerat::CopyFrom(const CTestgerat& other) {
    *this = other;
}

void CTestgerat::Serialize(CArchive& ar) {
    ar.ReservedDwords(10);
    ar.ReservedTimes(1);
    ar.ReservedDwords(4);
    ar.ReservedStrings(4);
    for (Template& t : templates) {
        for (std::uint8_t& byte : t) ar.Exchange(byte);
        // 45 template bytes and 17 of padding make the slot.
        ar.ReservedBytes(kTemplateSlotPadding);
    }
    ar.ReservedBytes(kRecordTailBytes);
}

/*
 * Sets up a new input with its numbered name, the two state texts and a push button as sensor, and
 * exchanges an input with an archive in a fixed order.
 */
#include "roommanager/RMEingang.h"

#include "platform/Archive.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "roommanager/RMAlarmInput.h"
#include "roommanager/RMPartTexts.h"

ZK_IMPLEMENT_SERIAL(CRMEingang, CObject)

namespace {
constexpr int IDS_RM_INPUT_NAME = 43202;  // "Eingang %d"
// A push button is the sensor a new input expects.
constexpr std::int32_t kDefaultSensorType = 1;
}  // namespace

// The members not listed keep their zeros, so a new input is an on/off input that sends no SMS.
CRMEingang::CRMEingang(int index)
    : name(DefaultName(index)),
      onText(DefaultOnText()),
      offText(DefaultOffText()),
      sensorType(kDefaultSensorType) {}

std::string CRMEingang::DefaultName(int index) {
    // Index 9, the last input, gives "Eingang 10".
    return Format(LoadString(IDS_RM_INPUT_NAME), index + 1);
}

std::string CRMEingang::DefaultOnText() {
    return LoadString(IDS_RM_STATE_ON);
}

std::string CRMEingang::DefaultOffText() {
    return LoadString(IDS_RM_STATE_OFF);
}

void CRMEingang::CopyFrom(const CRMEingang& other) {
    *this = other;
}

void CRMEingang::Serialize(CArchive& ar) {
    // These four go through a shared helper, so a change to its layout also changes this record.
    ExchangeInputRecordHead(ar, changed, name, onText, offText);
    ar.Exchange(sensorType);
    ar.Exchange(analog);
    ar.Exchange(sixthValue);
    ar.Exchange(sms);
    ar.ReservedDwords(2);
    ar.ReservedTimes(1);
    ar.ReservedDwords(4);
    ar.ReservedStrings(2);
}

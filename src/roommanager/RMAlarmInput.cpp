/*
 * Gives a new alarm input its defaults and moves the fields such inputs share through an archive.
 * ExchangeHead must run first, then the record's own fields, then SkipReservedTail, since fields
 * are matched by position.
 */
#include "roommanager/RMAlarmInput.h"

#include <utility>

#include "roommanager/RMPartTexts.h"

RMAlarmInput::RMAlarmInput(std::string defaultName)
    : name(std::move(defaultName)),
      onText(LoadString(IDS_RM_STATE_ON)),
      offText(LoadString(IDS_RM_STATE_OFF)),
      alarmState(1),
      valueE(1),
      cyclicReception(20) {}

// The call order is the record layout; swapping two calls would misread existing records.
void ExchangeInputRecordHead(CArchive& ar, std::int32_t& changed, std::string& name,
                             std::string& onText, std::string& offText) {
    ar.ReservedDwords(1);
    ar.Exchange(changed);
    ar.ReservedDwords(2);
    ar.Exchange(name);
    ar.Exchange(onText);
    ar.Exchange(offText);
}

void RMAlarmInput::ExchangeHead(CArchive& ar) {
    ExchangeInputRecordHead(ar, changed, name, onText, offText);
    ar.Exchange(alarmState);
}

void RMAlarmInput::SkipReservedTail(CArchive& ar) {
    ar.ReservedTimes(1);
    ar.ReservedStrings(1);
    ar.ReservedDwords(4);
    ar.ReservedStrings(2);
}

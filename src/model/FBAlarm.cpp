/*
 * Copies the alarm remote's settings and exchanges them with the archive in one fixed order, with
 * reserved fields around them.
 */
#include "model/FBAlarm.h"

#include "platform/Archive.h"

ZK_IMPLEMENT_SERIAL(CFBAlarm, CObject)

void CFBAlarm::CopyFrom(const CFBAlarm& other) {
    *this = other;
}

void CFBAlarm::Serialize(CArchive& ar) {
    std::int32_t version = 0;
    ar.Exchange(version);
    ar.ReservedDwords(3);
    ar.Exchange(repetitions);
    ar.Exchange(repetitionPause);
    ar.Exchange(noAnswerBlinkTime);
    ar.ReservedDwords(7);
    ar.ReservedTimes(1);
    ar.ReservedDwords(4);
    ar.ReservedStrings(2);
}

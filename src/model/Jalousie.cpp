/*
 * Loads and stores the settings of a blind actuator as a versioned record of two parts. The first
 * part is read for every version, the second, with seventeen further fields, only from version 1
 * on.
 */
#include "model/Jalousie.h"

#include "model/RecordFields.h"

ZK_IMPLEMENT_SERIAL(CJalousie, CObject)

void CJalousie::CopyFrom(const CJalousie& other) {
    *this = other;
}

void CJalousie::Serialize(CArchive& ar) {
    const std::int32_t version = ExchangeRecordVersion(ar, 1);
    ar.ReservedDwords(3);
    // counterRunTime, member 6, is stored ahead of members 4 and 5, so the member numbers do not
    // give the file order.
    ExchangeFields(ar, {&stepDuration, &runTime, &reversalPause, &counterRunTime});
    ar.ReservedDwords(1);
    ExchangeFields(ar, {&blinkWhenLearning, &pushModeTime});
    ar.ReservedDwords(5);
    ar.ReservedTimes(1);
    ar.ReservedDwords(4);
    ar.ReservedStrings(2);
    // Reading on would consume bytes that belong to whatever follows the record.
    if (ar.IsLoading() && version < 1) {
        KeepOnlyVersion0Fields();  // version 0 records end here
        return;
    }
    ExchangeFields(
        ar, {&basicModeRunTime, &function, &safetyPosition, &safetyLink, &cycleExpiredAtRestart,
             &resetSafetyAtRestart, &secondStepDuration, &secondReversalPause,
             &secondBlinkWhenLearning, &secondPushModeTime, &secondCounterRunTime,
             &secondBasicModeRunTime, &secondFunction, &secondSafetyPosition, &secondSafetyLink,
             &secondCycleExpiredAtRestart, &secondResetSafetyAtRestart});
    ar.ReservedDwords(10);
}

// Fields 7 to 23 came with version 1; an older record leaves them at their defaults, whatever
// the object held before.
void CJalousie::KeepOnlyVersion0Fields() {
    // A field missing from this list falls back to its default when a version 0 record is loaded.
    CJalousie fresh;
    fresh.stepDuration = stepDuration;
    fresh.runTime = runTime;
    fresh.reversalPause = reversalPause;
    fresh.blinkWhenLearning = blinkWhenLearning;
    fresh.pushModeTime = pushModeTime;
    fresh.counterRunTime = counterRunTime;
    CopyFrom(fresh);
}

#include "model/Analogaktor.h"

#include "model/RecordFields.h"

ZK_IMPLEMENT_SERIAL(CAnalogaktor, CObject)

void CAnalogaktor::CopyFrom(const CAnalogaktor& other) {
    value1 = other.value1;
    preWarningBlinks = other.preWarningBlinks;
    blinkWhenLearning = other.blinkWhenLearning;
    blinkOnWeakBattery = other.blinkOnWeakBattery;
    lowerLimit = other.lowerLimit;
    upperLimit = other.upperLimit;
    value7 = other.value7;
    value8 = other.value8;
    value9 = other.value9;
    value10 = other.value10;
    pwmRestart = other.pwmRestart;
    preWarningTime = other.preWarningTime;
    powerReturn = other.powerReturn;
    output14 = other.output14;
    output15 = other.output15;
    output16 = other.output16;
    output17 = other.output17;
    output18 = other.output18;
    secondLowerLimit = other.secondLowerLimit;
    secondUpperLimit = other.secondUpperLimit;
    secondPreWarningBlinks = other.secondPreWarningBlinks;
    second22 = other.second22;
    second23 = other.second23;
    second24 = other.second24;
    secondPreWarningTime = other.secondPreWarningTime;
    second26 = other.second26;
    second27 = other.second27;
    second28 = other.second28;
    second29 = other.second29;
    second30 = other.second30;
    second31 = other.second31;
    secondLastValueInBasicMode = other.secondLastValueInBasicMode;
}

void CAnalogaktor::Serialize(CArchive& ar) {
    ExchangeRecordVersion(ar, 1);
    ar.ReservedDwords(3);
    ExchangeFields(ar, {&value1,
                        &preWarningBlinks,
                        &blinkWhenLearning,
                        &blinkOnWeakBattery,
                        &lowerLimit,
                        &upperLimit,
                        &value7,
                        &value8,
                        &value9,
                        &value10,
                        &powerReturn,
                        &preWarningTime,
                        &pwmRestart,
                        &output15,
                        &output14,
                        &output17,
                        &output18,
                        &output16,
                        &secondPreWarningBlinks,
                        &second22,
                        &second23,
                        &second24,
                        &secondPreWarningTime,
                        &second27,
                        &second28,
                        &second29,
                        &second30,
                        &second31,
                        &secondLowerLimit,
                        &secondUpperLimit,
                        &second26,
                        &secondLastValueInBasicMode});
    ar.ReservedDwords(11);
    ar.ReservedTimes(1);
    ar.ReservedDwords(8);
    ar.ReservedStrings(2);
}

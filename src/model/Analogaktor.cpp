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
    relayPresent = other.relayPresent;
    relaySwitchesAlong = other.relaySwitchesAlong;
    outputRange = other.outputRange;
    characteristic = other.characteristic;
    characteristicFactor = other.characteristicFactor;
    secondLowerLimit = other.secondLowerLimit;
    secondUpperLimit = other.secondUpperLimit;
    secondPreWarningBlinks = other.secondPreWarningBlinks;
    secondBlinkWhenLearning = other.secondBlinkWhenLearning;
    secondBlinkOnWeakBattery = other.secondBlinkOnWeakBattery;
    secondPwmRestart = other.secondPwmRestart;
    secondPreWarningTime = other.secondPreWarningTime;
    secondPowerReturn = other.secondPowerReturn;
    secondRelayPresent = other.secondRelayPresent;
    secondRelaySwitchesAlong = other.secondRelaySwitchesAlong;
    secondOutputRange = other.secondOutputRange;
    secondCharacteristic = other.secondCharacteristic;
    secondCharacteristicFactor = other.secondCharacteristicFactor;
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
                        &relaySwitchesAlong,
                        &relayPresent,
                        &characteristic,
                        &characteristicFactor,
                        &outputRange,
                        &secondPreWarningBlinks,
                        &secondBlinkWhenLearning,
                        &secondBlinkOnWeakBattery,
                        &secondPwmRestart,
                        &secondPreWarningTime,
                        &secondRelayPresent,
                        &secondRelaySwitchesAlong,
                        &secondOutputRange,
                        &secondCharacteristic,
                        &secondCharacteristicFactor,
                        &secondLowerLimit,
                        &secondUpperLimit,
                        &secondPowerReturn,
                        &secondLastValueInBasicMode});
    ar.ReservedDwords(11);
    ar.ReservedTimes(1);
    ar.ReservedDwords(8);
    ar.ReservedStrings(2);
}

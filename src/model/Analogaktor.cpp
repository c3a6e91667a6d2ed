/*
 * Copies the settings of one analog actuator and passes them through the project archive. One
 * field list serves both saving and loading, so its order is the stored layout. Around the fields
 * the layout carries a record version and reserved blocks, which fill no member.
 */
#include "model/Analogaktor.h"

#include "model/RecordFields.h"

ZK_IMPLEMENT_SERIAL(CAnalogaktor, CObject)

void CAnalogaktor::CopyFrom(const CAnalogaktor& other) {
    *this = other;
}

void CAnalogaktor::Serialize(CArchive& ar) {
    ExchangeRecordVersion(ar, 1);
    ar.ReservedDwords(3);
    // The order differs from the member numbers: powerReturn (13) comes before preWarningTime (12)
    // and pwmRestart (11), and relaySwitchesAlong (15) before relayPresent (14). Sorting the list
    // by number would put values from existing files into the wrong members.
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

/*
 * Holds the archive steps that both room controller records share. The version from the record
 * head goes to ResetOldRecordFields once the second set is read; called earlier, its defaults
 * would be overwritten by the stored words.
 */
#include "model/RoomTemperatureSettings.h"

#include "model/RecordFields.h"

std::int32_t RoomTemperatureSettings::ExchangeRecordHead(CArchive& ar) {
    const std::int32_t version = ExchangeRecordVersion(ar, 2);
    ar.ReservedDwords(2);
    ar.Exchange(oemHeatingVariant);
    return version;
}

void RoomTemperatureSettings::ExchangeSecondSet(CArchive& ar) {
    ExchangeFields(ar, {&secondSendParameter1, &secondSendParameter2, &secondSendParameter3,
                        &secondSendStep, &secondComfort, &secondEco, &secondSendParameter4});
}

void RoomTemperatureSettings::SkipReservedTail(CArchive& ar) {
    ar.ReservedTimes(1);
    ar.ReservedDwords(4);
    ar.ReservedStrings(2);
}

// Version 0 knew no OEM variant, version 1 no second set.
bool RoomTemperatureSettings::ResetOldRecordFields(std::int32_t version) {
    if (version == 0) oemHeatingVariant = 0;
    // A version 1 record keeps its stored variant but still takes the second set's defaults.
    if (version > 1) return false;
    secondSendStep = kDefaultSendStep;
    secondComfort = kComfortSetPoint;
    secondEco = kEcoSetPoint;
    return true;
}

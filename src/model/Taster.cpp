/*
 * Converts the transmit-power slider's positions to codes and back through one shared table, and
 * exchanges the push-button settings with an archive in a fixed field order.
 */
#include "model/Taster.h"

#include <array>

#include "model/RecordFields.h"

ZK_IMPLEMENT_SERIAL(CTaster, CObject)

namespace {
constexpr std::array<std::int32_t, 4> kTransmitPowerCodes = {194, 203, 132, 80};
}

// Position 2 gives 203 and PositionForTransmitPower(203) gives 2; the range check keeps the index
// inside the table.
std::int32_t CTaster::TransmitPowerForPosition(int position) {
    if (position < 1 || position > 4) position = 1;
    return kTransmitPowerCodes[static_cast<std::size_t>(position - 1)];
}

int CTaster::PositionForTransmitPower(std::int32_t code) {
    for (std::size_t i = 0; i < kTransmitPowerCodes.size(); ++i) {
        if (kTransmitPowerCodes[i] == code) return static_cast<int>(i) + 1;
    }
    return 1;
}

void CTaster::CopyFrom(const CTaster& other) {
    *this = other;
}

void CTaster::Serialize(CArchive& ar) {
    ExchangeRecordVersion(ar, 0);
    ar.ReservedDwords(3);
    // The order is the stored layout, so moving a field breaks existing records.
    ExchangeFields(ar, {&transmitPower, &ledDuration, &ledOnKeyPress, &ledOnRadioAck,
                        &orientationLed, &versionWithLed});
    ar.ReservedDwords(4);
    ar.ReservedTimes(1);
    ar.ReservedDwords(4);
    ar.ReservedStrings(2);
}

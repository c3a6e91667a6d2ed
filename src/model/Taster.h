#pragma once
// Settings of the push buttons (single, double and quadruple).

#include <cstdint>

#include "platform/Object.h"

class CTaster : public CObject {
    ZK_DECLARE_SERIAL(CTaster)
public:
    void CopyFrom(const CTaster& other);
    bool operator==(const CTaster&) const = default;
    void Serialize(CArchive& ar) override;

    // The "Sendeleistung" slider runs from position 1 (maximum power) to 4 (longest battery
    // life). A position outside 1..4 gives the code of position 1.
    static std::int32_t TransmitPowerForPosition(int position);
    // The slider position that shows a code; a code of no position shows position 1.
    static int PositionForTransmitPower(std::int32_t code);

    static constexpr std::int32_t kLedWhileKeyPressed = 255;

    std::int32_t transmitPower = 194;  // 1
    std::int32_t ledDuration = 100;    // 2, tenths of a second, or kLedWhileKeyPressed
    std::int32_t ledOnKeyPress = 1;    // 3
    std::int32_t ledOnRadioAck = 1;    // 4
    std::int32_t orientationLed = 1;   // 5
    std::int32_t versionWithLed = 0;   // 6
};

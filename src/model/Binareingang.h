#pragma once
// Settings of the binary inputs (230 V, battery) and of the motion detector.

#include <cstdint>

#include "platform/Object.h"

class CBinareingang : public CObject {
    ZK_DECLARE_SERIAL(CBinareingang)
public:
    // Operating mode index that makes both contacts switches ("Mode 2: A,B = Schalter").
    static constexpr std::int32_t kModeBothSwitches = 1;

    void CopyFrom(const CBinareingang& other);
    bool operator==(const CBinareingang&) const = default;
    void Serialize(CArchive& ar) override;

    // What the image builder adds to contact B's cyclic send time: only
    // switches that send cyclically get it; battery devices add their open-contact level.
    std::int32_t GetIntervalAddend(bool mainsPowered) const;

    std::int32_t operatingMode = 0;  // 0..3, "Betriebsmode:"
    std::int32_t contactAKind = 0;   // 0 "Öffner", 1 "Schließer"
    std::int32_t contactBKind = 0;
    std::int32_t cyclicSendA = 0;  // "zyklisch senden alle" on, 0/1
    std::int32_t cyclicSendB = 0;
    std::int32_t cyclicTimeA = 120;  // seconds
    std::int32_t cyclicTimeB = 120;
    std::int32_t openBehaviourLevel = 5;  // "Schnellste Reaktion" .. "Maximale Batterielebensdauer"
};

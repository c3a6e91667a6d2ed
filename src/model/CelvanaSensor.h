#pragma once
// Settings of the Celvana sensor: PRC number, operating mode and two contacts.

#include <cstdint>

#include "platform/Object.h"

class CCelvanaSensor : public CObject {
    ZK_DECLARE_SERIAL(CCelvanaSensor)
public:
    void CopyFrom(const CCelvanaSensor& other);
    bool operator==(const CCelvanaSensor&) const = default;
    void Serialize(CArchive& ar) override;

    // Seconds added to the cyclic-send time in the device image: only in operating mode 1
    // with both contacts sending cyclically; 3 for a mains-powered device, else the reaction
    // step plus 3, so that the sensor's sends do not collide.
    std::int32_t GetSendTimeOffset(bool mainsPowered) const;

    std::int32_t prcNumber = 0;          // 1, 1..255 once numbered
    std::int32_t operatingMode = 0;      // 2
    std::int32_t contactAKind = 0;       // 3: 0 break contact, 1 make contact
    std::int32_t contactBKind = 0;       // 4
    std::int32_t cyclicSendA = 0;        // 5
    std::int32_t cyclicSendB = 0;        // 6
    std::int32_t cyclicIntervalA = 120;  // 7, seconds
    std::int32_t cyclicIntervalB = 120;  // 8, seconds
    std::int32_t reactionStep = 5;       // 9
};

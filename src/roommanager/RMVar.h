#pragma once
// A reference from one Divo-Zovavez object to another data point of the same Divo-Zovavez: the
// source of a logic operand, a scene step, an additional display, a shading group's release, ...

#include <cstdint>

#include "platform/Archive.h"
#include "platform/Object.h"

class CRoomManager;

class CRMVar : public CObject {
    ZK_DECLARE_SERIAL(CRMVar)
public:
    // Object kinds a reference can name (the kinds of the object numbers plus the page codes).
    enum Kind : std::int32_t {
        kNone = 0,
        kOutput = 10,
        kInput = 20,
        kFlag = 30,
        kTimeSwitch = 40,
        kShading = 50,
        kModeSwitchOver = 60,
        kSecurityInput = 80,
        kSmokeInput = 90,
        kEnergyInput = 100,
        kSensorButton = 110,
        kFixedValue = 120,
        kRoomTemperature = 130,
        kRoomHumidity = 131,
        kOutsideTemperature = 132,
    };

    CRMVar() = default;
    CRMVar(std::int32_t kind, std::int32_t index, std::int32_t sub)
        : kind(kind), index(index), sub(sub) {}

    void Copy(const CRMVar& source);
    bool operator==(const CRMVar&) const = default;
    void Serialize(CArchive& ar) override;
    // Whether the reference can be used with this configuration.
    bool IsValid(const CRoomManager& configuration) const;

    std::int32_t kind = kNone;
    std::int32_t index = 0;
    std::int32_t sub = 0;  // meaning belongs to the holder (state, value, direction, action)
};

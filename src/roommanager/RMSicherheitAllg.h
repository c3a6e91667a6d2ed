#pragma once
// General settings of the Divo-Zovavez's security function: the code that arms and disarms it,
// up to three arming sources, the outputs and beeper switched on an alarm or on arming, the
// presence simulation started on arming.

#include <array>
#include <cstdint>

#include "platform/Object.h"
#include "platform/SettingsReadOnce.h"
#include "roommanager/RMVar.h"

// One source that arms or disarms the security function.
class CRMSicherheitVar : public CObject {
    ZK_DECLARE_SERIAL(CRMSicherheitVar)
public:
    // Source types.
    enum : std::int32_t { kNone = 0, kInput = 20, kSensorButton = 110 };
    // Zones.
    enum : std::int32_t { kZone1 = 1, kZone2 = 2, kZones1And2 = 3 };

    CRMSicherheitVar() = default;
    CRMSicherheitVar(std::int32_t type, std::int32_t source, std::int32_t activeAt,
                     std::int32_t zone);

    void CopyFrom(const CRMSicherheitVar& other);
    bool operator==(const CRMSicherheitVar&) const = default;
    void Serialize(CArchive& ar) override;

    std::int32_t type = kNone;
    std::int32_t source = 0;    // which input or push button of that type
    std::int32_t activeAt = 0;  // the source's state at which it acts
    std::int32_t zone = kZone1;
};

class CRMSicherheitAllg : public CObject {
    ZK_DECLARE_SERIAL(CRMSicherheitAllg)
public:
    static constexpr int kArmingSources = 3;
    static constexpr int kReferences = 3;

    // The factory security code. It is a program setting (with the device's factory value as
    // default), not a literal; never log it.
    static std::int32_t DefaultSecurityCode(const DefaultCodes& codes);

    // Made bare (see DefaultCodes).
    CRMSicherheitAllg() : CRMSicherheitAllg(DefaultCodes::Bare()) {}
    explicit CRMSicherheitAllg(const DefaultCodes& codes) { SetDefaults(codes); }

    // Back to the factory settings; the low-battery beeper flag keeps its value.
    void SetDefaults(const DefaultCodes& codes) { SetDefaultsWithCode(DefaultSecurityCode(codes)); }
    void CopyFrom(const CRMSicherheitAllg& other);
    bool operator==(const CRMSicherheitAllg&) const = default;
    void Serialize(CArchive& ar) override;

    std::int32_t securityCode = 0;  // 1..9999
    std::int32_t codeChangeable = 0;
    std::int32_t startPresenceSimulation = 0;
    std::int32_t presenceSimulationDelay = 0;  // minutes, 0..240
    std::int32_t alarmOutput1 = 0;             // switch the output of references[0] on alarm
    std::int32_t alarmOutput2 = 0;             // switch the output of references[1] on alarm
    std::int32_t alarmBeeper = 0;
    std::int32_t armingOutput = 0;  // switch the output of references[2] on arming/disarming
    std::int32_t alarmOutput1Minutes = 0;
    std::int32_t alarmOutput2Minutes = 0;
    std::int32_t beeperMinutes = 0;  // 0..30
    std::int32_t alarmOutput1ForGood = 0;
    std::int32_t alarmOutput2ForGood = 0;
    std::int32_t beeperForGood = 0;
    std::int32_t valueO = 0;
    std::int32_t changed = 0;
    // Set by the page and the image only; the project file does not carry it.
    std::int32_t lowBatteryBeeper = 0;
    std::int32_t valueR = 0;
    std::array<CRMSicherheitVar, kArmingSources> armingSources;
    std::array<CRMVar, kReferences> references;  // the outputs of the three action rows

private:
    void SetDefaultsWithCode(std::int32_t code);
};

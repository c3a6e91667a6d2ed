#pragma once
// Settings of the radiator thermostat: its own week time programme for the autonomous mode,
// the measuring profile, set points and the OEM values. Temperatures are tenths of a degree.
// Members whose device meaning lies with the dialogs and the parameter image keep their
// position number as name.

#include <array>
#include <cstdint>
#include <string>

#include "model/SendSteps.h"
#include "platform/Object.h"
#include "roommanager/Zeitprogramm.h"

class CHeizVentil : public CObject {
    ZK_DECLARE_SERIAL(CHeizVentil)
public:
    static constexpr int kWindowOpenLevels = 11;
    // Measuring profile rows: profile values 1 to 4 per step 0..9.
    static const SendStepTable kProfileSteps;

    CHeizVentil();

    void CopyFrom(const CHeizVentil& other);
    bool operator==(const CHeizVentil&) const = default;
    void Serialize(CArchive& ar) override;

    // The connection upkeep's view of the "HRV_Flags": their lowest bit says the thermostat is
    // linked to a Divo-Zovavez room, cleared when a connection of it goes. The thermostat keeps
    // the number of routed connections of its assignment beside them.
    static constexpr std::int32_t kLinkedToRoomManager = 1;
    std::int32_t& HeatingLinkField() { return hrvFlags; }
    std::int32_t& RoutedConnectionCount() { return field29; }

    // Profile values 1 to 4 from the row of the profile step (out of range: step 4).
    void ApplySendStep();
    // The profile step from the stored profile value 1.
    void FindSendStep();

    // Window-open detection: level 0 (off) to 10; any other level switches it off.
    void SetWindowOpenSensitivity(int level);
    // The level whose pair equals the stored time and drop; 0 when none does.
    int GetWindowOpenSensitivity() const;
    static std::string GetWindowOpenText(int level);

    std::int32_t GetSendOwnTemperature() const { return sendOwnTemperature; }
    void SetSendOwnTemperature(std::int32_t v) { sendOwnTemperature = v; }
    std::int32_t GetProfileValue1() const { return profileValue1; }
    void SetProfileValue1(std::int32_t v) { profileValue1 = v; }
    std::int32_t GetProfileValue2() const { return profileValue2; }
    void SetProfileValue2(std::int32_t v) { profileValue2 = v; }
    std::int32_t GetProfileValue3() const { return profileValue3; }
    void SetProfileValue3(std::int32_t v) { profileValue3 = v; }
    std::int32_t GetProfileValue4() const { return profileValue4; }
    void SetProfileValue4(std::int32_t v) { profileValue4 = v; }
    std::int32_t GetAcceptedFlag() const { return acceptedFlag; }
    void SetAcceptedFlag(std::int32_t v) { acceptedFlag = v; }
    std::int32_t GetDaySetpoint() const { return daySetpoint; }
    void SetDaySetpoint(std::int32_t v) { daySetpoint = v; }
    std::int32_t GetNightSetpoint() const { return nightSetpoint; }
    void SetNightSetpoint(std::int32_t v) { nightSetpoint = v; }
    std::int32_t GetManualSetpoint() const { return manualSetpoint; }
    void SetManualSetpoint(std::int32_t v) { manualSetpoint = v; }
    std::int32_t GetTemperatureOffset() const { return temperatureOffset; }
    void SetTemperatureOffset(std::int32_t v) { temperatureOffset = v; }
    std::int32_t GetAutoDaylightSaving() const { return autoDaylightSaving; }
    void SetAutoDaylightSaving(std::int32_t v) { autoDaylightSaving = v; }
    std::int32_t GetControlCycleTime() const { return controlCycleTime; }
    void SetControlCycleTime(std::int32_t v) { controlCycleTime = v; }
    void SetField22(std::int32_t v) { field22 = v; }
    std::int32_t GetHrvFlags() const { return hrvFlags; }
    void SetHrvFlags(std::int32_t v) { hrvFlags = v; }
    std::int32_t GetField28() const { return field28; }
    void SetField28(std::int32_t v) { field28 = v; }
    std::int32_t GetField29() const { return field29; }
    void SetField29(std::int32_t v) { field29 = v; }
    void SetFrostProtectionTemp(std::int32_t v) { frostProtectionTemp = v; }
    void SetField40(std::int32_t v) { field40 = v; }
    void SetWindowOpenTime(std::int32_t v) { windowOpenTime = v; }
    void SetWindowOpenDrop(std::int32_t v) { windowOpenDrop = v; }
    void SetHeatingPause(std::int32_t v) { heatingPause = v; }

    CZeitprogramm timeProgramme{6, 0, 22, 0};
    std::int32_t sendOwnTemperature = 1;  // to the assigned intelligent device
    std::int32_t profileStep = kDefaultSendStep;
    std::int32_t profileValue1 = 0;
    std::int32_t profileValue2 = 0;
    std::int32_t profileValue3 = 0;
    std::int32_t profileValue4 = 0;
    std::int32_t acceptedFlag = 1;  // set whenever the settings dialog is accepted
    std::int32_t daySetpoint = 220;
    std::int32_t nightSetpoint = 180;
    std::int32_t manualSetpoint = 220;
    std::int32_t temperatureOffset = 0;
    std::int32_t field12 = 1500;
    std::int32_t field13 = 1900;
    std::int32_t field14 = 200;
    std::int32_t field15 = 1600;
    std::int32_t field16 = 2;
    std::int32_t field17 = 15;
    std::int32_t field18 = 50;
    std::int32_t autoDaylightSaving = 1;
    std::int32_t controlCycleTime = 1800;  // seconds
    std::int32_t field21 = 5;
    std::int32_t field22 = 0;
    std::int32_t field23 = 0;
    std::int32_t field24 = 0;
    std::int32_t field25 = 0;
    std::int32_t field26 = 0;
    std::int32_t hrvFlags = 0;
    std::int32_t field28 = 0;
    std::int32_t field29 = 0;
    std::int32_t field30 = 0;
    std::int32_t field31 = 11;
    std::int32_t field32 = 4;
    std::int32_t field33 = 1;
    std::int32_t field34 = 4;
    std::int32_t field35 = 8;
    std::int32_t field36 = 0;
    std::int32_t field37 = 70;
    std::int32_t field38 = 10;
    std::int32_t frostProtectionTemp = 50;
    std::int32_t field40 = 0;
    std::int32_t windowOpenTime = 0;  // units of 10 s
    std::int32_t windowOpenDrop = 0;  // tenths of a degree
    std::int32_t heatingPause = 5;    // minutes
    std::int32_t field44 = 0;

private:
    void ExchangeVersion2Fields(CArchive& ar);
    void ExchangeVersion4Fields(CArchive& ar);
    void ExchangeVersion6Fields(CArchive& ar);
    void UpgradeFrom(std::int32_t version);
};

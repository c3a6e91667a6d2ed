#pragma once
// String-table numbers of the radiator thermostat and the Celvana dialogs
// (res/strings/thermostat_celvana.txt).

namespace thermo_text {

// In a group window, beside what only the lead device takes (its name: %s).
inline constexpr int kLeadOnly = 48959;

// The radiator thermostat.
inline constexpr int kAssignedDevice = 48960;
inline constexpr int kPleaseAssign = 48961;
inline constexpr int kSendOwnTemperature = 48962;
inline constexpr int kMostAccurate = 48963;
inline constexpr int kLongestBatteryLife = 48964;
inline constexpr int kCycleTime = 48965;
inline constexpr int kOffset = 48966;
inline constexpr int kDegrees = 48967;
inline constexpr int kFrostProtection = 48968;
inline constexpr int kWindowOpen = 48969;
inline constexpr int kHeatingPause = 48970;
inline constexpr int kMinutesShort = 48971;
inline constexpr int kAutomatic = 48972;
inline constexpr int kDaySetpoint = 48973;
inline constexpr int kNightSetpoint = 48974;
inline constexpr int kManual = 48975;
inline constexpr int kManualSetpoint = 48976;
inline constexpr int kWeekProgramme = 48977;
inline constexpr int kDaylightSaving = 48978;
inline constexpr int kWeekProgrammeInfo = 48979;

// The Celvana router.
inline constexpr int kAssignedInputs = 48980;
inline constexpr int kOutput = 48981;
inline constexpr int kDelayFactor = 48982;
inline constexpr int kTimeBase = 48983;
inline constexpr int kWhFactor = 48984;
inline constexpr int kCelvanaSensorLine = 48985;

// The Celvana sensor.
inline constexpr int kPrcId = 48986;
inline constexpr int kOperatingMode = 48987;
inline constexpr int kFirstModeText = 48988;  // four texts, mode 0 to 3
inline constexpr int kBreakContact = 48992;
inline constexpr int kMakeContact = 48993;
inline constexpr int kContactA = 48994;
inline constexpr int kContactB = 48995;
inline constexpr int kOpeningBehaviour = 48996;
inline constexpr int kFastestReaction = 48997;
inline constexpr int kMaxBatteryLife = 48998;
inline constexpr int kModeLocked = 48999;

}  // namespace thermo_text

#pragma once
// String-table numbers of the energy meter interface's settings pages
// (res/strings/meter_pages.txt).

namespace meter_text {

inline constexpr int kTotalEnergyPage = 49342;
inline constexpr int kTariffEnergyPage = 49343;
inline constexpr int kTariffOutputsPage = 49344;
inline constexpr int kGeneralOutputsPage = 49345;
inline constexpr int kEnergyValue = 49346;
inline constexpr int kEnergyYield = 49347;
inline constexpr int kPowerValue = 49348;
inline constexpr int kPowerYield = 49349;
inline constexpr int kTariffInfo = 49650;
inline constexpr int kActive = 49651;
inline constexpr int kTariffEnergyValue = 49652;
inline constexpr int kTariffEnergyYield = 49653;
inline constexpr int kTariffRow = 49654;
inline constexpr int kTariffOutputColumn = 49655;
inline constexpr int kHourlyOutputSending = 49656;
inline constexpr int kRemoteAccess = 49657;
inline constexpr int kGeneralOutputRow = 49658;
inline constexpr int kConfigured = 49659;
inline constexpr int kDeviceVersion = 49660;
inline constexpr int kMeterVersion = 49661;
inline constexpr int kVersionsNoHwMinor = 49662;
inline constexpr int kVersions = 49663;
inline constexpr int kMeterVersionSerial = 49664;

}  // namespace meter_text

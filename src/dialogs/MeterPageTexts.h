/*
 * Names the string-table entries which the meter pages pass to Text() for their titles, captions
 * and version lines.
 */
#pragma once
// String-table numbers of the energy meter interface's settings pages
// (res/strings/meter_pages.txt).

namespace meter_text {

// The page titles apply when a page is created with an empty caption.
inline constexpr int kTotalEnergyPage = 49342;
inline constexpr int kTariffEnergyPage = 49343;
inline constexpr int kTariffOutputsPage = 49344;
inline constexpr int kGeneralOutputsPage = 49345;
inline constexpr int kEnergyValue = 49346;
inline constexpr int kEnergyYield = 49347;
inline constexpr int kPowerValue = 49348;
inline constexpr int kPowerYield = 49349;
inline constexpr int kTariffInfo = 49700;
inline constexpr int kActive = 49701;
// Takes the tariff's number, counted from 1.
inline constexpr int kTariffEnergyValue = 49702;
inline constexpr int kTariffEnergyYield = 49703;
inline constexpr int kTariffRow = 49704;
inline constexpr int kTariffOutputColumn = 49705;
inline constexpr int kHourlyOutputSending = 49706;
inline constexpr int kRemoteAccess = 49707;
inline constexpr int kGeneralOutputRow = 49708;
inline constexpr int kConfigured = 49709;
inline constexpr int kDeviceVersion = 49710;
inline constexpr int kMeterVersion = 49711;
// For a device whose second hardware word is -1: takes the first word and the software text, while
// kVersions takes both words.
inline constexpr int kVersionsNoHwMinor = 49712;
inline constexpr int kVersions = 49713;
inline constexpr int kMeterVersionSerial = 49714;

}  // namespace meter_text

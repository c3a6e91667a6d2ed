#pragma once
// The Divo-Zovavez software versions at which the device changes (CRoomManager::SoftwareVersion,
// compared signed). Each gate is the first version that has the change; code asks
// `version >= gate` for the new form and `version < gate` for the old one, never a neighbouring
// number. The list of every device's gates is model/VersionGates.h; these live here because the
// configuration's own object numbers depend on them.

#include <algorithm>
#include <array>
#include <cstdint>

namespace rm_version {

// Time switches and shading groups send cyclically; the "Diverses" page offers the
// operating-mode switch-over source.
inline constexpr std::int32_t kCyclicSending = 27;
inline constexpr std::int32_t kSwitchOverSource = 27;
// The security parts: security inputs, smoke-detector inputs and their general settings.
inline constexpr std::int32_t kSecurity = 28;
// The energy parts: energy inputs and the energy general settings.
inline constexpr std::int32_t kEnergy = 29;
// The modem, alarms, text templates and calls.
inline constexpr std::int32_t kModem = 30;
// Ten flags instead of five on the pages that release by flags; the sensor buttons as a
// source; shading groups released by value.
inline constexpr std::int32_t kMoreObjects = 31;
// The phone data; the sensor buttons as an arming source of the security settings.
inline constexpr std::int32_t kPhoneData = 32;
inline constexpr std::int32_t kSensorButtonArming = 32;
// The device texts' character mapping changes (variant 3 and the merged decoder lose the pairs
// of the older mapping).
inline constexpr std::int32_t kCharacterMapping = 36;
// Full capacity: six rooms and shading groups, five logic links, scenes and energy inputs (the
// inputs move to 24300 with longer records), every object number, the longer records of time
// switches, shading groups, rooms and logic links, the display page mask and the "show this
// page" boxes, the fifth energy-archive channel at 44088, and analog releases of shading groups.
inline constexpr std::int32_t kFullCapacity = 37;
// The Divo-Zovavez of type 67 takes 24-byte telegrams from version 37.01 on.
inline constexpr std::int32_t kWideTelegramsMajor = 37;
inline constexpr std::int32_t kWideTelegramsMinor = 1;
// Radiator thermostats may be connected and give a room its temperature; a room keeps its
// heating-valve links; 251 targets instead of 131.
inline constexpr std::int32_t kRadiatorThermostats = 39;

// Every version above at which something changes, ascending, for sweeps over the versions.
inline constexpr std::array<std::int32_t, 9> kGates = {
    kCyclicSending, kSecurity, kEnergy, kModem, kMoreObjects, kPhoneData, kCharacterMapping,
    kFullCapacity, kRadiatorThermostats};
static_assert(std::is_sorted(kGates.begin(), kGates.end()));

}  // namespace rm_version

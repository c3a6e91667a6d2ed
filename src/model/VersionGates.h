#pragma once
// The device software versions at which a device kind changes, beside the type table
// (DeviceTypes.h, DeviceTypeLayout.h). Each gate is the first major version that has the change
// and names the kind it belongs to: one number means different things for different kinds.
// Code asks `swMajor >= gate` for the new form and `swMajor < gate` for the old one.
//
// The Divo-Zovavez (26, 67) is gated by its own software version: its gates are
// roommanager/RoomManagerVersions.h (namespace rm_version), included here so that this is the
// one list. The newest version the program knows of each kind is CComp::IsVersionSupported.

#include "roommanager/RoomManagerVersions.h"

namespace version_gate {

// ---- Push buttons (1, 2, 3) ---------------------------------------------------------------------

// The new radio generation: the memory block at 84.
inline constexpr int kPushButtonNewRadio = 128;
// A five-byte parameter block and one byte at 252 (the LED settings, kept in the project); the
// battery thresholds in steps of 14 mV.
inline constexpr int kPushButtonSettings = 137;
// 24 bytes per telegram instead of 8.
inline constexpr int kPushButtonWideTelegrams = 138;

// ---- Room controller (5) and humidity room controller (51) --------------------------------------

// 5: two switching thresholds and the dial offset, the 35-byte parameter block and the ten-byte
// measurement block of 51 (before: 11 bytes, 8 bytes and the single byte at 280).
inline constexpr int kRoomControllerTwoThresholds = 10;
// 5, 51: the nine-byte block at 260; a device placed with this version gets the OEM heating
// variant.
inline constexpr int kRoomControllerHeatingBlock = 11;
// 5, 51: 24 bytes per telegram instead of 8.
inline constexpr int kRoomControllerWideTelegrams = 13;

// ---- Actuators ----------------------------------------------------------------------------------

// 16, 17, 18, 22: below, the old actuator firmware.
inline constexpr int kActuatorNewFirmware = 6;
// 27: below, the old actuator firmware.
inline constexpr int kBlindActuatorNewFirmware = 7;
// 16, 17, 18, 27: 24 bytes per telegram instead of 8.
inline constexpr int kActuatorWideTelegrams = 7;
// 16: the eight-byte block at 252.
inline constexpr int kSwitchActuatorExtraBlock = 6;
// 16: the new radio generation.
inline constexpr int kSwitchActuatorNewRadio = 128;
// 17: two flags in the time byte of the target table; a dimmer with links from this version is
// not replaced by one of the version before.
inline constexpr int kDimmerTimeFlags = 6;
// 25: two flags in the time byte of the target table and the 15-byte block at 252 (before: 14);
// an analog actuator with links from this version is not replaced by one of the version before.
inline constexpr int kAnalogActuatorTimeFlags = 7;

// ---- Inputs and sensors -------------------------------------------------------------------------

// 1, 2, 5, 20, 21, 23, 24: below, the old sensor firmware (its routed targets are corrected).
inline constexpr int kSensorNewFirmware = 5;
// 19 (with its flag set): below, the old input firmware.
inline constexpr int kBinaryInputNewFirmware = 7;
// 19: below, the project check warns when the input sends cyclically as set.
inline constexpr int kBinaryInputCyclicSending = 6;
// 22: below, the old input firmware.
inline constexpr int kZeviVavadurNewInputFirmware = 6;
// 20, 29: the battery thresholds on the stepped curve.
inline constexpr int kSteppedBatteryCurve = 5;
// 20: the memory block at 84.
inline constexpr int kBatteryInputBlock84 = 5;
// 29: the memory block at 84.
inline constexpr int kMotionDetectorBlock84 = 6;
// 23: below, the project check warns when both channels send cyclically.
inline constexpr int kTempSensorBothChannelsCyclic = 5;
// 24: below, the project check warns when both channels send cyclically.
inline constexpr int kAnalogInputBothChannelsCyclic = 5;
// 24: the routing table.
inline constexpr int kAnalogInputRoutingTable = 6;
// 54: the one-byte block at 260.
inline constexpr int kEnergySensorExtraBlock = 3;
// 65: a read-in also reads the two bytes at 270.
inline constexpr int kThermostatBlock270 = 10;

// ---- Ethernet interface (70) --------------------------------------------------------------------

// The tables moved twice: with version 0.100 and with 1; a change between these classes resets
// the device.
inline constexpr int kEthernetTablesMinor = 100;
inline constexpr int kEthernetTablesMajor = 1;

// ---- Any mains-powered radio device -------------------------------------------------------------

// A large installation with a mains-powered radio device of exactly this version is an old one.
inline constexpr int kOldMainsGeneration = 4;

}  // namespace version_gate

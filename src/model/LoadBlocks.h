#pragma once
// The blocks of a device's memory that a load writes and a read-in reads, as bits of a
// component's masks (pendingMask: still to be loaded; readMask: read in or known). Bit n names
// block n; bits 0 to 2, 30 and 31 are no blocks. These are the only names of those bits: every
// marking, every mask test and every test of them goes through them.
//
// Where a block holds different things by device family, the name says what it holds, and a
// second name on the same bit says what it holds for the other family.

#include <cstdint>

namespace loadblocks {

// Bit 3: the device confirms its tables (reception values cleared, sensor entry marks written);
// a battery device holds it as read.
inline constexpr std::uint32_t kTableConfirmation = 1u << 3;
// Bit 4: type, versions, hardware words and table sizes; read only.
inline constexpr std::uint32_t kIdentification = 1u << 4;
// Bit 5: the device type's parameter block; the Divo-Zovavez's whole configuration (rooms,
// functions, pages); the Ethernet interface's network settings.
inline constexpr std::uint32_t kParameters = 1u << 5;
// Bit 6: the routing table.
inline constexpr std::uint32_t kRoutingTable = 1u << 6;
// Bit 7: clears the areas and resets the device to its factory settings; written only.
inline constexpr std::uint32_t kClearAreas = 1u << 7;
// Bit 8: the transceiver's registers (from 177); they take effect after a restart.
inline constexpr std::uint32_t kRadioRegisters = 1u << 8;
// Bit 9: the transceiver's firmware settings (from 84) and, where the device has them, its
// battery thresholds (from 216).
inline constexpr std::uint32_t kRadioParameters = 1u << 9;
// Bit 10: the sample's serial number; written only.
inline constexpr std::uint32_t kSampleSerial = 1u << 10;
// Bit 11: the device's name.
inline constexpr std::uint32_t kName = 1u << 11;
// Bit 12: the sensor table (the senders the device listens to).
inline constexpr std::uint32_t kSensorTable = 1u << 12;
// Bit 13: the target table (the receivers the device sends to).
inline constexpr std::uint32_t kTargetTable = 1u << 13;
// Bit 14: the delay class.
inline constexpr std::uint32_t kDelayClass = 1u << 14;
// Bit 15: the older transceiver's test and calibration registers (the tail record).
inline constexpr std::uint32_t kTail = 1u << 15;
// Bit 16: the reception table (the neighbours the device hears); read only.
inline constexpr std::uint32_t kReceptionTable = 1u << 16;
// Bit 17: the sample case record (production data).
inline constexpr std::uint32_t kSampleCase = 1u << 17;
// Bit 18: the password.
inline constexpr std::uint32_t kPassword = 1u << 18;
// Bit 19: the lock times: checked by a command, read back from 118.
inline constexpr std::uint32_t kLockTimes = 1u << 19;
// Bit 20: the command that makes the device send continuously.
inline constexpr std::uint32_t kContinuousSending = 1u << 20;
// Bit 21: the radio test values (minimum wait and the like, from 18).
inline constexpr std::uint32_t kRadioTest = 1u << 21;
// Bit 22: the position on the plan and the areas.
inline constexpr std::uint32_t kPositionAndAreas = 1u << 22;
// Bit 23: the status request.
inline constexpr std::uint32_t kStatusRequest = 1u << 23;
// Bit 24: the measurement block (from 280).
inline constexpr std::uint32_t kMeasurement = 1u << 24;
// Bit 25: the flash lock's byte (92); written only.
inline constexpr std::uint32_t kFlashLock = 1u << 25;
// Bit 26: the extra parameter block of the types that have one.
inline constexpr std::uint32_t kExtraParameters = 1u << 26;
// Bit 27: the clock of the display remote and its kin; the same bit carries the Ethernet
// interface's data point list.
inline constexpr std::uint32_t kClock = 1u << 27;
inline constexpr std::uint32_t kDataPointList = 1u << 27;
// Bit 28: whether the device answers (reachability, reception quality).
inline constexpr std::uint32_t kReachability = 1u << 28;
// Bit 29: no block of its own; components of files before version 12 hold it as read.
inline constexpr std::uint32_t kReserved = 1u << 29;

// Every block (bits 3 to 29).
inline constexpr std::uint32_t kAll = 0x3ffffff8;

}  // namespace loadblocks

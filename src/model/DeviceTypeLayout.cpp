/*
 * Maps a device kind to the lengths, entry counts and addresses of its parameter, target, sensor,
 * extra and routing blocks. The functions keep no state: they pick by type number, fall back to a
 * default for types not listed, and look at the version where a layout changed. Length and address
 * of a block come from separate functions, so a new type or version step has to be entered in
 * both.
 */
#include "model/DeviceTypeLayout.h"

#include <algorithm>

#include "model/VersionGates.h"
#include "roommanager/RoomManagerVersions.h"

namespace devicetypes {
namespace {

// The Ethernet interface (70) moved its tables twice: with software version 0.100 and with 1.
enum class EthernetLayout { Original, Version0_100, Version1 };

EthernetLayout EthernetLayoutOf(const DeviceKind& kind) {
    // The major version is tested first, as the minor one only counts below 1: 0.99 is Original,
    // 0.100 is Version0_100, and 1.0 is Version1 although its minor number is 0.
    if (kind.swMajor >= version_gate::kEthernetTablesMajor) return EthernetLayout::Version1;
    if (kind.swMajor == 0 && kind.swMinor >= version_gate::kEthernetTablesMinor)
        return EthernetLayout::Version0_100;
    return EthernetLayout::Original;
}

bool IsPushButton(int type) {
    return type >= 1 && type <= 3;
}

constexpr int kShortRoutingEntries = 15;

}  // namespace

// clang-format off
int GetParameterBlockLength(const DeviceKind& kind) {
    // Length 0 means the device has no parameter block; GetParameterBlockAddress still returns 222
    // then, so callers must go by the length.
    if (IsPushButton(kind.type)) return kind.swMajor < version_gate::kPushButtonSettings ? 0 : 5;
    switch (kind.type) {
        case 5: return kind.swMajor < version_gate::kRoomControllerTwoThresholds ? 11 : 35;
        case 16: case 18: case 52: return 8;
        case 17: return 9;
        case 19: case 20: case 29: case 57: case 68: return 10;
        case 21: case 48: case 49: case 56: case 61: return 0;
        case 24: return 51;
        case 25: case 27: case 55: return 15;
        case 51: return 35;
        case 53: return 12;
        case 58: return 250;
        case 62: return 102;
        case 63: return 54;
        case 65: return 115;
        case 66: case 71: return 1;
        case 69: return 6;
        case 70: return 144;
        default: return 21;
    }
}

int GetParameterBlockAddress(const DeviceKind& kind) {
    switch (kind.type) {
        case 58: return 2200;
        case 62: case 63: case 65: case 66: case 70: case 71: return 1200;
        default: return 222;
    }
}

int GetTargetEntrySize() { return 10; }

int GetTargetCount(const DeviceKind& kind) {
    switch (kind.type) {
        case 22: case 28: case 60: case 63: case 70: return 100;
        // These two types are judged by roomManagerMajor, not swMajor. The larger table takes 2510
        // bytes from 2000 and ends at 4509, still below their sensor table at 5000.
        case 26: case 67: return kind.roomManagerMajor < rm_version::kRadiatorThermostats ? 131 : 251;
        case 50: return 13;
        case 59: return 8;
        case 62: return 45;
        case 65: return 1;
        case 66: case 71: return 2;
        // Other types bring their own count. At the default address 360, 14 slots of 10 bytes
        // reach exactly to the routing table at 500.
        default: return kind.targetSlots;
    }
}

int GetTargetTableSize(const DeviceKind& kind) {
    return GetTargetEntrySize() * GetTargetCount(kind);
}

int GetTargetTableAddress(const DeviceKind& kind) {
    switch (kind.type) {
        case 22: case 28: case 60: case 62: case 63: case 65: case 66: case 71: return 2200;
        case 26: case 67: return 2000;
        // Both newer layouts put the 1000 bytes of targets at 2050 to 3049. What follows at 3050
        // is the sensor table in Version1 and the routing table in Version0_100.
        case 70: return EthernetLayoutOf(kind) == EthernetLayout::Original ? 2200 : 2050;
        default: return 360;
    }
}

int GetSensorEntrySize(const DeviceKind& kind) {
    switch (kind.type) {
        case 22: case 26: case 28: case 59: case 60: case 62:
        case 63: case 65: case 66: case 67: case 70: case 71: return 7;
        default: return 31;
    }
}

int GetSensorCount(const DeviceKind& kind) {
    switch (kind.type) {
        case 22: case 28: case 59: case 60: case 63: case 70: return 100;
        case 26: case 67: return 70;
        case 66: case 71: return 60;
        default: return 15;
    }
}

int GetSensorTableSize(const DeviceKind& kind) {
    return GetSensorCount(kind) * GetSensorEntrySize(kind);
}

int GetSensorTableAddress(const DeviceKind& kind) {
    switch (kind.type) {
        case 22: case 28: case 65: return 6000;
        case 26: case 60: case 62: case 63: case 66: case 67: case 71: return 5000;
        case 70:
            // With 100 entries of 7 bytes, the Version0_100 table fills 1350 to 2049 and ends
            // right before the targets at 2050; moving either one makes them overlap.
            switch (EthernetLayoutOf(kind)) {
                case EthernetLayout::Version1: return 3050;
                case EthernetLayout::Version0_100: return 1350;
                case EthernetLayout::Original: return 5000;
            }
            return 5000;
        default: return 1200;
    }
}

// Type 5 grows from 8 to 10 here at the same version at which its parameter block grows from 11 to
// 35, so both lengths must use the same gate.
int GetBlockAt280Length(const DeviceKind& kind) {
    switch (kind.type) {
        case 24: return 16;
        // The room controller has the ten-byte measurement block of type 51 from version 10.
        case 5: return kind.swMajor >= version_gate::kRoomControllerTwoThresholds ? 10 : 8;
        case 51: return 10;
        default: return 8;
    }
}

// A result of 0 means that this type or version has no extra block. Type 25 has one in each
// version and only gains a byte.
int GetExtraBlockLength(const DeviceKind& kind) {
    const int major = kind.swMajor;
    if (IsPushButton(kind.type)) return major >= version_gate::kPushButtonSettings ? 1 : 0;
    switch (kind.type) {
        case 5: case 51: return major >= version_gate::kRoomControllerHeatingBlock ? 9 : 0;
        case 16: return major >= version_gate::kSwitchActuatorExtraBlock ? 8 : 0;
        case 25: return major >= version_gate::kAnalogActuatorTimeFlags ? 15 : 14;
        case 27: return 15;
        case 54: return major >= version_gate::kEnergySensorExtraBlock ? 1 : 0;
        case 55: return 8;
        case 56: return 3;
        case 62: return 12;
        case 65: return 26;
        default: return 0;
    }
}

// The version gates mirror those of GetExtraBlockLength, so address 0 goes with length 0. Type 65
// can use 222 because its parameter block lies at 1200.
int GetExtraBlockAddress(const DeviceKind& kind) {
    const int major = kind.swMajor;
    if (IsPushButton(kind.type)) return major >= version_gate::kPushButtonSettings ? 252 : 0;
    switch (kind.type) {
        case 5: case 51: return major >= version_gate::kRoomControllerHeatingBlock ? 260 : 0;
        case 16: return major >= version_gate::kSwitchActuatorExtraBlock ? 252 : 0;
        case 25: case 27: case 56: return 252;
        case 54: return major >= version_gate::kEnergySensorExtraBlock ? 260 : 0;
        case 55: return 260;
        case 62: return 270;
        case 65: return 222;
        default: return 0;
    }
}
// clang-format on

int GetMaxRoutingEntries(const DeviceKind& kind, bool shortForm) {
    // The short form limits even the newer Ethernet layouts to 15 entries.
    if (kind.type != 70 || shortForm) return kShortRoutingEntries;
    switch (EthernetLayoutOf(kind)) {
        case EthernetLayout::Version1:
            return 255;
        case EthernetLayout::Version0_100:
            return 190;
        case EthernetLayout::Original:
            return kShortRoutingEntries;
    }
    // The switch returns for each layout; this covers a value outside the enum.
    return kShortRoutingEntries;
}

int GetFreeRoutingEntries(const DeviceKind& kind, int mode, int reserve, int entries,
                          int entriesWithoutFlag8) {
    // The result is not clamped: a table that is fuller than allowed gives a negative number.
    const int free = GetMaxRoutingEntries(kind, false) - entries - reserve;
    if (mode != 1) return free;
    // In mode 1 the entries without flag 8 must also fit the short table. For Version1 with 20
    // entries, 12 of them without the flag, and a reserve of 1, the full table leaves 234 but the
    // short one 15 - 12 - 1 = 2, so 2 is returned.
    return std::min(free, GetMaxRoutingEntries(kind, true) - entriesWithoutFlag8 - reserve);
}

int GetRoutingTableAddress(const DeviceKind& kind) {
    if (kind.type != 70) return 500;
    switch (EthernetLayoutOf(kind)) {
        case EthernetLayout::Version1:
            return 8192;
        case EthernetLayout::Version0_100:
            return 3050;
        case EthernetLayout::Original:
            return 500;
    }
    return 500;
}

}  // namespace devicetypes

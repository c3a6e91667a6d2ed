#pragma once
// The walk of the round-trip sweeps: every device type the read-in takes, the software versions
// at which its memory image changes, and the memories a device is read in with. Core only: the
// image tests and the program's sweep both walk it.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "images/ParameterImage.h"
#include "images/WindowCommit.h"
#include "model/Comp.h"
#include "model/DeviceTypes.h"
#include "model/LoadBlocks.h"
#include "model/VersionGates.h"
#include "model/ZinkoDoc.h"
#include "platform/OwnedProgram.h"
#include "support/TestPaths.h"
#include "support/TestServices.h"

namespace roundtrip {

using Bytes = std::vector<std::uint8_t>;

// The device memory the sweep fills: the whole image the program keeps of a device.
inline constexpr std::size_t kMemoryBytes = CComp::kImageSize;
// The identification block (type, software version, hardware words, target slots) comes from the
// simulated device: it decides what device the memory belongs to.
inline constexpr std::size_t kIdentificationFirst = 8;
inline constexpr std::size_t kIdentificationEnd = 16;

struct Memory {
    std::string name;
    Bytes bytes;
};

inline Memory Filled(const std::string& name, std::uint8_t value) {
    return {name, Bytes(kMemoryBytes, value)};
}

// The bytes of the memories the walk reads in: all zeros, all ones, all tens and thirties,
// 0x55/0xAA alternating and the other way round, ascending, single-bit fills, blocks of opposite
// fills, and random memories from fixed seeds.
inline std::vector<Memory> PatternMemories() {
    // 10 and 30 in every byte: the actuators' standard, blind and shutter functions, which make
    // slots of an entry unused, in every slot.
    std::vector<Memory> memories{Filled("zeros", 0x00), Filled("ones", 0xFF), Filled("tens", 10),
                                 Filled("thirties", 30)};
    Memory alternating{"55AA", Bytes(kMemoryBytes)};
    Memory inverse{"AA55", Bytes(kMemoryBytes)};
    Memory ascending{"ascending", Bytes(kMemoryBytes)};
    for (std::size_t i = 0; i < kMemoryBytes; ++i) {
        alternating.bytes[i] = i % 2 == 0 ? 0x55 : 0xAA;
        inverse.bytes[i] = i % 2 == 0 ? 0xAA : 0x55;
        ascending.bytes[i] = static_cast<std::uint8_t>(i);
    }
    memories.push_back(alternating);
    memories.push_back(inverse);
    memories.push_back(ascending);
    // Bit 7 alone clear or set, all ones but bit 0, bit 0 alone.
    for (const std::uint8_t value : {0x7F, 0x80, 0xFE, 0x01}) {
        memories.push_back(Filled("all " + std::to_string(value), value));
    }
    // Telegram-sized blocks of 16 bytes alternating between opposite fills: a table entry whose
    // first bytes are empty and whose last bytes are set, and the other way round.
    const auto blocks = [](std::uint8_t even, std::uint8_t odd) {
        Memory m{"blocks " + std::to_string(even) + "/" + std::to_string(odd), Bytes(kMemoryBytes)};
        for (std::size_t i = 0; i < kMemoryBytes; ++i) m.bytes[i] = (i / 16) % 2 == 0 ? even : odd;
        return m;
    };
    memories.push_back(blocks(0x00, 0xFF));
    memories.push_back(blocks(0xFF, 0x00));
    memories.push_back(blocks(0x7F, 0x80));
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        std::mt19937 random(seed);
        Memory m{"random" + std::to_string(seed), Bytes(kMemoryBytes)};
        for (auto& b : m.bytes) b = static_cast<std::uint8_t>(random() & 0xFF);
        memories.push_back(std::move(m));
    }
    return memories;
}

// The blocks a read-in decodes, in its order. With `asTheDeviceHasThem`, a block the device does
// not have at its version (an extra block of length 0) is not decoded, as the read-in does not
// read it.
inline void DecodeEveryBlock(const ProgramServices& services, CComp& comp,
                             bool asTheDeviceHasThem = false) {
    using namespace loadblocks;
    for (std::uint32_t block : {kIdentification, kPassword, kRadioTest, kPositionAndAreas, kName,
                                kDelayClass, kTail, kSampleCase, kMeasurement, kParameters,
                                kExtraParameters, kRoutingTable, kSensorTable, kTargetTable}) {
        if (asTheDeviceHasThem && block == kExtraParameters && comp.GetExtraBlockLength() == 0) {
            continue;
        }
        DecodeParameterImage(services, comp, block);
    }
}

inline void DecodeEveryBlock(CComp& comp) {
    DecodeEveryBlock(TestServices(), comp);
}

// The blocks the walk checks: of the blocks a window's commit compares and a load then writes
// from the image, those the device has at its version and whose bytes the walk finds (the type's
// parameter and extra blocks, the sensor table with the functions of the linked sensors, the
// measurement block).
inline std::uint32_t RoundTripBlocks(const CComp& c) {
    std::uint32_t blocks = 0;
    for (const std::uint32_t block : {loadblocks::kParameters, loadblocks::kSensorTable,
                                      loadblocks::kExtraParameters, loadblocks::kMeasurement}) {
        if (DeviceHasImageBlock(c, block)) blocks |= block;
    }
    return blocks;
}

// The bytes of those blocks in the device's memory.
struct MemoryRange {
    std::size_t first = 0;
    std::size_t count = 0;
};

inline std::vector<MemoryRange> RoundTripRanges(const CComp& c) {
    const auto range = [](int first, int count) {
        return MemoryRange{static_cast<std::size_t>(std::max(first, 0)),
                           static_cast<std::size_t>(std::max(count, 0))};
    };
    const std::uint32_t blocks = RoundTripBlocks(c);
    std::vector<MemoryRange> ranges;
    if (blocks & loadblocks::kParameters) {
        if (c.type != devicetypes::kHeatingActuator) ranges.push_back({imageaddr::kAux27Flag, 1});
        if (c.type == devicetypes::kRadiatorThermostat) ranges.push_back({imageaddr::kAux24, 1});
        ranges.push_back(range(c.GetParameterBlockAddress(), c.GetParameterBlockLength()));
    }
    if (blocks & loadblocks::kExtraParameters) {
        ranges.push_back(range(c.GetExtraBlockAddress(), c.GetExtraBlockLength()));
    }
    if ((blocks & loadblocks::kSensorTable) && c.HasSensorTable()) {
        ranges.push_back(range(c.GetSensorTableAddress(), c.GetSensorTableSize()));
    }
    if (blocks & loadblocks::kMeasurement) {
        ranges.push_back(range(static_cast<int>(imageaddr::kMeasurement), c.GetBlockAt280Length()));
    }
    return ranges;
}

// The bytes of the ranges where `built` departs from `expected` (and, where given, from `also`),
// as text; empty when none. At most a few are named.
inline std::string Departures(const std::vector<MemoryRange>& ranges, const Bytes& expected,
                              const Bytes& built, const Bytes* also = nullptr) {
    std::string out;
    int named = 0;
    for (const MemoryRange& r : ranges) {
        const std::size_t end = std::min({r.first + r.count, expected.size(), built.size()});
        for (std::size_t i = r.first; i < end; ++i) {
            if (expected[i] == built[i] || (also && i < also->size() && (*also)[i] == built[i])) {
                continue;
            }
            if (++named > 6) return out + " ...";
            out += " " + std::to_string(i) + ": " + std::to_string(expected[i]) + " -> " +
                   std::to_string(built[i]);
        }
    }
    return out;
}

inline bool IsRoomManager(int type) {
    return devicetypes::IsRoomManagerType(type);
}

// The version the device's memory is laid out by: the Divo-Zovavez's own software version (the
// one it tells at 355), every other device's major version.
inline int MemoryVersion(const CComp& c) {
    return IsRoomManager(c.type) ? c.roomManager.SoftwareVersion() : c.swMajor;
}

// What the device holds after a load of those blocks: what it held, except for the bytes the
// program sets by its own rules after a read-in, whatever the device held there:
//  - contact B's cyclic time of the two-contact inputs (228, 229): its minutes times 60 plus the
//    addend that the operating mode, the sending of both contacts and the power supply give;
//  - the heating actuator's power return (235): a code the device does not know becomes "on";
//  - the input's operating mode (222), which the program writes and never reads back;
//  - the delay class (16, 17): a device without one (0) gets the one the program assigned it.
// A blind actuator's (18, 27) end time 0 in a slot of a sensor entry reads as the default run
// time of 60 s but stays 0 while nobody changes the slot.
inline Bytes AfterProgramRules(const CComp& c, Bytes held) {
    const auto putU16 = [&held](std::size_t at, std::uint32_t value) {
        held[at] = static_cast<std::uint8_t>(value & 0xFF);
        held[at + 1] = static_cast<std::uint8_t>(value >> 8);
    };
    const std::uint32_t contactB = held[228] | (held[229] << 8);
    if (held[imageaddr::kDelayClass] == 0 && held[imageaddr::kDelayClass + 1] == 0) {
        putU16(imageaddr::kDelayClass, static_cast<std::uint32_t>(c.delayClassCode));
    }
    switch (c.type) {
        case 19:
        case 20:
        case 29:
            putU16(228,
                   contactB / 60 * 60 + static_cast<std::uint32_t>(
                                            c.binareingang.GetIntervalAddend(c.IsMainsPowered())));
            break;
        case 68:
            putU16(228,
                   contactB / 60 * 60 + static_cast<std::uint32_t>(
                                            c.celvanaSensor.GetSendTimeOffset(c.IsMainsPowered())));
            break;
        case devicetypes::kHeatingActuator:
            if (held[235] != 1 && held[235] != 2) held[235] = 1;
            break;
        case 57:
            held[222] = static_cast<std::uint8_t>(c.bosCos.operatingMode);
            break;
        default:
            break;
    }
    return held;
}

// What the device holds after a load that follows an untouched OK of its windows: the bytes the
// windows set by their own rules on every OK, whatever the device held there:
//  - the radiator thermostat's accepted flag (1201): 1 whenever its settings window is accepted.
inline Bytes AfterWindowRules(const CComp& c, Bytes held) {
    if (c.type == devicetypes::kRadiatorThermostat) held[1201] = 1;
    return held;
}

// What the device holds after a load of its parameter block or target table that follows a
// read-in: the bytes the load itself writes by its own rule:
//  - the activation byte (222) of the display remote and the Divo-Zovavez, written after their
//    blocks to have them taken, as the image holds it: the read-in never reads it, so 0.
//  - the Divo-Zovavez's general settings (6000), written by every load of its parameters: the
//    data-point flags 6011, 6015, 6018 and 6019 (data points 10, 12, 16 and 17 in the sensor
//    table or a target slot) and 6016 (data point 14 in a target slot), which follow the
//    project's links. Its bytes 6001, 6002, 6009 and 6010 stay as the device holds them.
inline Bytes AfterLoadRules(const CComp& c, Bytes held) {
    if (c.type == 26 || c.type == 50 || c.type == 67) held[222] = 0;
    if (IsRoomManager(c.type) && (c.readMask & loadblocks::kParameters)) {
        constexpr std::size_t kGeneral = 6000;
        const auto used = [&c](int dataPoint, int tests) {
            return static_cast<std::uint8_t>(c.IsDataPointInUse(dataPoint, tests, false) ? 1 : 0);
        };
        constexpr int kBoth = CComp::kUseSensorEntries | CComp::kUseTargetSlots;
        held[kGeneral + 11] = used(10, kBoth);
        held[kGeneral + 15] = used(12, kBoth);
        held[kGeneral + 16] = used(14, CComp::kUseTargetSlots);
        held[kGeneral + 18] = used(16, kBoth);
        held[kGeneral + 19] = used(17, kBoth);
    }
    return held;
}

// What the device holds in a block the load writes after a read-in, where the block's encoding
// decides a byte rather than what the device held there; `written` tells whether the load writes
// the block of `count` bytes at `first`:
//  - the energy-meter interface's parameter block (1200): its flags and tariff output states are
//    kept as 0 or 1, so a byte the device held other than 0 goes back as 1; its serial number
//    (1204) goes back as at most 29 characters followed by zeros up to 1233.
//  - the Redir Irorodavev's parameter block (1200): its DHCP and server-login flags (1212, 1213)
//    go back as 0 or 1, its user name and password (20 bytes at 1214 and 1234) as at most 19
//    characters followed by zeros.
//  - the Ethernet interface's parameter block (1200): its SSID (32 bytes at 1248) and network key
//    (63 bytes at 1281) go back as one character less than their width at most, followed by
//    zeros.
//  - a Divo-Zovavez room (14000 + 200 i): the bytes the builder derives from the project's links
//    and never reads (the feature bits at 0, the window contacts' data-point flags at 95, 97 and
//    99, the sensor-slot nibble at 106 and the data-point mask at 107) go back as `built` holds
//    them (106's low nibble, the heating valve, is read back only from version 39 on).
template <typename Written>
Bytes AfterBlockEncodingRules(const CComp& c, Bytes held, const Bytes& built,
                              const Written& written) {
    const auto asFlag = [&held](std::size_t at) { held[at] = held[at] != 0 ? 1 : 0; };
    const auto asString = [&held](std::size_t first, std::size_t width) {
        std::size_t length = 0;
        while (length < width && held[first + length] != 0) ++length;
        for (std::size_t at = std::min(length, width - 1); at < width; ++at) held[first + at] = 0;
    };
    if (c.type == 62 && written(1200, 100)) {
        for (std::size_t at : {1242u, 1244u, 1261u, 1267u, 1273u, 1279u, 1285u, 1288u, 1296u}) {
            asFlag(at);
        }
        for (std::size_t at = 1245; at < 1261; ++at) asFlag(at);
        asString(1204, 30);
    }
    if (c.type == 63 && written(1200, 54)) {
        asFlag(1212);
        asFlag(1213);
        asString(1214, 20);
        asString(1234, 20);
    }
    if (c.type == devicetypes::kEthernetCi && written(1200, 145)) {
        asString(1248, 32);
        asString(1281, 63);
    }
    if (IsRoomManager(c.type)) {
        const int rooms = c.roomManager.SoftwareVersion() > 36 ? 6 : 3;
        for (int i = 0; i < rooms; ++i) {
            const std::size_t first = 14000 + 200 * static_cast<std::size_t>(i);
            if (!written(first, 108)) continue;
            for (std::size_t offset : {0u, 95u, 97u, 99u, 106u, 107u}) {
                held[first + offset] = built[first + offset];
            }
        }
    }
    return held;
}

// The block encoding rules for the blocks of the walk's ranges (a load after a read-in writes
// them all).
inline Bytes AfterWalkedBlockEncodingRules(const CComp& c, Bytes held, const Bytes& built) {
    const std::vector<MemoryRange> ranges = RoundTripRanges(c);
    const auto written = [&ranges](std::size_t first, std::size_t count) {
        return std::any_of(ranges.begin(), ranges.end(), [&](const MemoryRange& r) {
            return r.count > 0 && first < r.first + r.count && r.first < first + count;
        });
    };
    return AfterBlockEncodingRules(c, std::move(held), built, written);
}

// A device of a fixture project, as its image is loaded into it: its type, software version and
// memory.
struct FixtureDevice {
    int type = 0;
    int version = 0;
    Memory memory;
};

inline std::vector<FixtureDevice> FixtureDevices() {
    std::vector<FixtureDevice> devices;
    const std::filesystem::path folder = std::filesystem::path(ZK_FIXTURES_DIR) / "projects";
    for (const char* file : {"v119-basic.vyr", "v153-basic.vyr", "v163-mixed.vyr"}) {
        CZinkoDoc project(true, TestServices());
        if (!project.ReadProjectFile(folder / file)) continue;
        for (const auto& comp : project.comps) {
            comp->pendingMask = loadblocks::kAll;
            ApplyLoadRules(TestServices(), *comp);
            BuildParameterImage(TestServices(), *comp);
            Bytes bytes = comp->parameterImage;
            bytes.resize(kMemoryBytes, 0);
            const int version =
                IsRoomManager(comp->type) ? comp->roomManager.SoftwareVersion() : comp->swMajor;
            devices.push_back(
                {comp->type, version, {std::string(file) + " " + comp->name, std::move(bytes)}});
        }
    }
    return devices;
}

// --- the device types and versions ---------------------------------------------------------------

// A probe of a type at a version: these run while a test program lists its cases, before any
// test (and its set) exists, so the probe is made in a program of its own.
inline bool Supports(int type, int version) {
    const OwnedProgram probe;
    CComp comp(probe.services, type, 1, true, static_cast<std::uint16_t>(version));
    comp.swMajor = version;
    comp.roomManager.softwareVersion[0] = version;
    return comp.IsVersionSupported();
}

// What decides the memory image of a type at a version: the places of its blocks and tables and
// the bytes its builder writes for values read from a patterned memory.
inline std::vector<std::int64_t> LayoutOf(int type, int version) {
    const OwnedProgram probe;
    CComp comp(probe.services, type, 1, true, static_cast<std::uint16_t>(version));
    comp.swMajor = version;
    comp.targetSlots = 2;
    std::vector<std::int64_t> layout{
        comp.GetParameterBlockLength(),  comp.GetParameterBlockAddress(),
        comp.GetSensorEntrySize(),       comp.GetSensorCount(),
        comp.GetSensorTableAddress(),    comp.GetTargetCount(),
        comp.GetTargetTableAddress(),    comp.GetBlockAt280Length(),
        comp.GetExtraBlockLength(),      comp.GetExtraBlockAddress(),
        comp.GetMaxRoutingEntries(true), comp.GetRoutingTableAddress()};
    std::fill(comp.parameterImage.begin(), comp.parameterImage.end(), 0x5A);
    DecodeEveryBlock(probe.services, comp);
    for (const std::uint8_t fill : {0x00, 0xFF}) {
        std::fill(comp.parameterImage.begin(), comp.parameterImage.end(), fill);
        comp.pendingMask = loadblocks::kAll;
        ApplyLoadRules(probe.services, comp);
        BuildParameterImage(probe.services, comp);
        for (std::size_t i = 0; i < comp.parameterImage.size(); ++i) {
            if (comp.parameterImage[i] != fill) layout.push_back(static_cast<std::int64_t>(i));
        }
        layout.push_back(-1);
    }
    return layout;
}

// The Divo-Zovavez tells its version at 355 of its memory. Its transfers change with the
// security parts, energy, the modem (alarms, texts and calls) and the phone data, its character
// mapping and its records at full capacity.
inline constexpr std::size_t kRoomManagerVersionAddress = 355;
inline std::vector<int> RoomManagerLayoutVersions() {
    return {rm_version::kCyclicSending, rm_version::kSecurity,  rm_version::kEnergy,
            rm_version::kModem,         rm_version::kPhoneData, rm_version::kCharacterMapping,
            rm_version::kFullCapacity};
}

// The versions at which a Divo-Zovavez's memory or its pages change, among those the type
// supports: every gate of the device, and the version before the first one (the oldest form).
inline std::vector<int> RoomManagerGates(int type) {
    std::set<int> gates(rm_version::kGates.begin(), rm_version::kGates.end());
    gates.insert(rm_version::kGates.front() - 1);
    std::vector<int> supported;
    for (const int v : gates) {
        if (Supports(type, v)) supported.push_back(v);
    }
    return supported;
}

// The versions at which the type's image changes, among those the program supports.
inline std::vector<int> LayoutVersions(int type) {
    if (IsRoomManager(type)) return RoomManagerLayoutVersions();
    std::vector<int> versions;
    std::vector<std::int64_t> last;
    for (int version = 0; version <= 255; ++version) {
        if (!Supports(type, version)) continue;
        std::vector<std::int64_t> layout = LayoutOf(type, version);
        if (versions.empty() || layout != last) versions.push_back(version);
        last = std::move(layout);
    }
    return versions;
}

// The first version above the supported ones that the program does not know, if any.
inline int UnknownVersion(int type) {
    for (int version = 255; version >= 0; --version) {
        if (Supports(type, version)) return version < 255 ? version + 1 : -1;
    }
    return -1;
}

// Every type of the type table that the read-in takes at some version.
inline std::vector<int> SweptTypes() {
    std::vector<int> types;
    for (int type = 0; type <= 255; ++type) {
        if (CComp::GetTypeNameById(type).empty()) continue;
        for (int version = 0; version <= 255; ++version) {
            if (Supports(type, version)) {
                types.push_back(type);
                break;
            }
        }
    }
    return types;
}

}  // namespace roundtrip

/*
 * Holds the table of memory ranges moved between the program and the device, in transfer order,
 * and derives from it which ranges belong to which change flag. RowAt hands out one row with its
 * layout for a software version, and ElementWrites walks the rows to pair the model's flags with
 * address ranges. The count and flag functions above the table are its columns, called through
 * pointers. Addresses, lengths and counts repeat those of the address map in RoomManagerLayout.h,
 * so a change to a block has to be made in both places.
 */
#include "images/RoomManagerTransferRows.h"

#include <iterator>
#include <utility>

#include "roommanager/RoomManager.h"
#include "roommanager/RoomManagerVersions.h"

namespace rmtransfer {

namespace {

// Gives the address of the element's own flag, not a copy, so the result must not outlive the
// element. A missing element gives an empty set rather than a null entry.
template <class T>
ChangeFlags FlagOf(const RMArray<T>& items, int i) {
    T* element = RMElement(items, i);
    return element ? ChangeFlags{&element->changed} : ChangeFlags{};
}
// The programme's first value serves as a second change flag beside the element's own.
template <class T>
ChangeFlags FlagsWithProgramme(const RMArray<T>& items, int i) {
    T* element = RMElement(items, i);
    return element ? ChangeFlags{&element->changed, &element->programme.firstValue} : ChangeFlags{};
}

// The count column takes a function so that fixed and version-dependent counts fit the same table;
// the fixed ones ignore the version.
int One(int) {
    return 1;
}
int Three(int) {
    return 3;
}
int Five(int) {
    return 5;
}
int Ten(int) {
    return 10;
}
int Thirty(int) {
    return 30;
}
// Version 36 gives 3 groups, the last at 11240; version 37 gives 6, the last at 11600.
int ShadingGroups(int v) {
    return v < rm_version::kFullCapacity ? 3 : 6;
}
int Rooms(int v) {
    return v < rm_version::kFullCapacity ? 3 : 6;
}
int LogicLinks(int v) {
    return v < rm_version::kFullCapacity ? 3 : 5;
}
int Scenes(int v) {
    return v < rm_version::kFullCapacity ? 2 : 5;
}
// Must switch at the same version as EnergyRow, because count and address change together: four
// records from 21050, or five from 24300.
int EnergyInputs(int v) {
    return v >= rm_version::kFullCapacity ? 5 : 4;
}

// For rows that ElementWrites passes over, so no flag is tied to them.
ChangeFlags NoFlags(CRoomManager&, int) {
    return {};
}
ChangeFlags Inputs(CRoomManager& m, int i) {
    return FlagOf(m.inputs, i);
}
ChangeFlags Outputs(CRoomManager& m, int i) {
    return FlagOf(m.outputs, i);
}
ChangeFlags TimeSwitches(CRoomManager& m, int i) {
    return FlagsWithProgramme(m.timeSwitches, i);
}
ChangeFlags Shading(CRoomManager& m, int i) {
    return FlagsWithProgramme(m.shadingGroups, i);
}
ChangeFlags Ventilation(CRoomManager& m, int i) {
    return FlagsWithProgramme(m.ventilations, i);
}
ChangeFlags RoomFlags(CRoomManager& m, int i) {
    return FlagsWithProgramme(m.rooms, i);
}
ChangeFlags Logic(CRoomManager& m, int i) {
    return FlagOf(m.logicLinks, i);
}
ChangeFlags SceneFlags(CRoomManager& m, int i) {
    return FlagOf(m.scenes, i);
}
// The presence simulation is a single member and names its programme differently, so
// FlagsWithProgramme cannot serve it; the index is ignored.
ChangeFlags Presence(CRoomManager& m, int) {
    return {&m.presenceSimulation.changed, &m.presenceSimulation.timeProgramme.firstValue};
}
ChangeFlags Security(CRoomManager& m, int i) {
    return FlagOf(m.securityInputs, i);
}
ChangeFlags Windows(CRoomManager& m, int i) {
    return FlagOf(m.windowContacts, i);
}
ChangeFlags SecurityGeneral(CRoomManager& m, int) {
    return {&m.securityGeneral.changed};
}
ChangeFlags Smoke(CRoomManager& m, int i) {
    return FlagOf(m.smokeInputs, i);
}
ChangeFlags SmokeGeneral(CRoomManager& m, int) {
    return {&m.smokeGeneral.changed};
}
ChangeFlags Energy(CRoomManager& m, int i) {
    return FlagOf(m.energyInputs, i);
}
ChangeFlags EnergyGeneral(CRoomManager& m, int) {
    return {&m.energyGeneral.changed};
}
ChangeFlags Modem(CRoomManager& m, int) {
    return {&m.modemSettings.changed};
}
ChangeFlags Alarms(CRoomManager& m, int i) {
    return FlagOf(m.alarms, i);
}
ChangeFlags Templates(CRoomManager& m, int i) {
    return FlagOf(m.textTemplates, i);
}
// Two rows use this same flag, since the call settings lie in two separate ranges.
ChangeFlags Calls(CRoomManager& m, int) {
    return {&m.callSettings.changed};
}
// One flag stands for the whole list of thirty entries, whatever the index.
ChangeFlags PhoneData(CRoomManager& m, int) {
    return {&m.phoneData.changed};
}

constexpr int kAlways = 0;
constexpr int kInfoBlock = 29000;  // re-read after the parts whose state it reports
constexpr int kInfoBlockLength = 64;
constexpr int kOldEnergyAddress = 21050;
constexpr int kEnergyAddress = 24300;

// The rows in transfer order. Row 17 (energy inputs) moves with the version; EnergyRow picks its
// layout.
constexpr Row kRows[] = {
    {6000, 27, 0, One, Read::Always, kAlways, Write::Always, NoFlags},
    {7000, 65, 100, Ten, Read::Probe, kAlways, Write::ChangeFlag, Inputs},
    {9000, 27, 50, Ten, Read::Probe, kAlways, Write::ChangeFlag, Outputs},
    {10000, 64, 120, Three, Read::Probe, kAlways, Write::ChangeFlag, TimeSwitches},
    {11000, 75, 120, ShadingGroups, Read::Probe, kAlways, Write::ChangeFlag, Shading},
    {12000, 63, 0, One, Read::Probe, kAlways, Write::ChangeFlag, Ventilation},
    {14000, 108, 200, Rooms, Read::Probe, kAlways, Write::ChangeFlag, RoomFlags},
    {16000, 39, 50, LogicLinks, Read::Probe, kAlways, Write::ChangeFlag, Logic},
    {17000, 42, 100, Scenes, Read::Probe, kAlways, Write::ChangeFlag, SceneFlags},
    {6900, 48, 0, One, Read::Always, kAlways, Write::ChangeFlag, Presence},
    {18000, 67, 100, Ten, Read::Probe, rm_version::kSecurity, Write::ChangeFlag, Security},
    {19400, 46, 70, Three, Read::Probe, rm_version::kSecurity, Write::ChangeFlag, Windows},
    {19800, 40, 0, One, Read::Always, rm_version::kSecurity, Write::ChangeFlag, SecurityGeneral},
    {20000, 65, 100, Five, Read::Probe, rm_version::kSecurity, Write::ChangeFlag, Smoke},
    // The smoke general settings are 9 bytes as built and parsed; 20808 belongs to them.
    {20800, 9, 0, One, Read::Always, rm_version::kSecurity, Write::ChangeFlag, SmokeGeneral},
    {kInfoBlock, kInfoBlockLength, 0, One, Read::Always, rm_version::kSecurity, Write::Never,
     NoFlags},
    {kEnergyAddress, 86, 150, EnergyInputs, Read::Probe, rm_version::kEnergy, Write::ChangeFlag,
     Energy},
    {20900, 155, 0, One, Read::Always, rm_version::kEnergy, Write::ChangeFlag, EnergyGeneral},
    {kInfoBlock, kInfoBlockLength, 0, One, Read::Always, rm_version::kEnergy, Write::Never,
     NoFlags},
    {0, 264, 0, One, Read::Always, kAlways, Write::EnergyArchive, NoFlags},
    {21500, 258, 0, One, Read::Probe, rm_version::kModem, Write::ChangeFlag, Modem},
    {21800, 14, 50, Three, Read::Probe, rm_version::kModem, Write::ChangeFlag, Alarms},
    {22000, 148, 200, Three, Read::Probe, rm_version::kModem, Write::ChangeFlag, Templates},
    {22600, 5, 0, One, Read::Probe, rm_version::kModem, Write::ChangeFlag, Calls, true},
    {22625, 11, 0, One, Read::Probe, rm_version::kModem, Write::ChangeFlag, Calls},
    {22800, 49, 50, Thirty, Read::WithoutProbe, rm_version::kPhoneData, Write::PhoneList,
     PhoneData},
    {kInfoBlock, kInfoBlockLength, 0, One, Read::Always, rm_version::kModem, Write::Never, NoFlags},
};

// Row 17 by version: from 37 on five inputs of 86 bytes at 24300, before four of 79 at 21050.
Row EnergyRow(const Row& row, int v) {
    Row r = row;
    if (v < rm_version::kFullCapacity) {
        r.address = kOldEnergyAddress;
        r.length = 79;
        r.step = 100;
    }
    return r;
}

// The row constants are positions counted from 0, while the comments count from 1. Inserting or
// moving a row ahead of these stops the build until the constants follow.
static_assert(kRows[kEnergyInputsRow].address == kEnergyAddress);
static_assert(kRows[kEnergyGeneralRow].address == 20900);

}  // namespace

std::size_t RowCount() {
    return std::size(kRows);
}

// The index is not checked and must be below RowCount().
Row RowAt(std::size_t index, int v) {
    return index == kEnergyInputsRow ? EnergyRow(kRows[index], v) : kRows[index];
}

// Returns one entry per element in table order, even for an element that is missing, whose flag
// set is then empty. The rows' minimum version is not looked at here, so security, energy and
// modem rows appear at every version.
std::vector<ElementWrite> ElementWrites(CRoomManager& m) {
    const int v = m.SoftwareVersion();
    std::vector<ElementWrite> elements;
    bool shared = false;  // the row before keeps its flag for this one
    for (std::size_t index = 0; index < RowCount(); ++index) {
        const Row row = RowAt(index, v);
        const bool sharesFlag = shared;
        // Updated before the skip below, so that a flag is shared only with the row directly
        // after.
        shared = row.keepsFlag;
        if (row.write != Write::ChangeFlag && row.write != Write::PhoneList) continue;
        const auto count = static_cast<std::size_t>(row.count(v));
        const auto length = static_cast<std::size_t>(row.length);
        const auto at = [&row](std::size_t i) {
            return static_cast<std::size_t>(row.address) + i * static_cast<std::size_t>(row.step);
        };
        if (row.write == Write::PhoneList) {
            // The used entries go while the one flag is set: every entry counts.
            ElementWrite list{row.flags(m, 0), {}};
            for (std::size_t i = 0; i < count; ++i) list.ranges.emplace_back(at(i), length);
            elements.push_back(std::move(list));
        } else if (sharesFlag && elements.size() >= count) {
            const std::size_t first = elements.size() - count;
            for (std::size_t i = 0; i < count; ++i) {
                elements[first + i].ranges.emplace_back(at(i), length);
            }
        } else {
            for (std::size_t i = 0; i < count; ++i) {
                elements.push_back({row.flags(m, static_cast<int>(i)), {{at(i), length}}});
            }
        }
    }
    return elements;
}

}  // namespace rmtransfer

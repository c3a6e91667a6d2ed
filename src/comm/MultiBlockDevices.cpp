// The Divo-Zovavez and the display remote keep their configuration in many small blocks. Reading
// probes each optional element with one byte and fetches it only when that byte is not 0; writing
// sends an element only while its change flag is set and clears the flag once it is written.
// Each device's layout is one table of rows that both directions walk in order.

#include <algorithm>

#include "comm/DeviceLoader.h"
#include "model/ZinkoDoc.h"
#include "roommanager/RoomManagerVersions.h"

namespace {

// The change flags of one element: its own, and a week programme's (its first value) for the
// elements that have one. Null pointers for an element the model does not hold.
struct ChangeFlags {
    std::int32_t* own = nullptr;
    std::int32_t* programme = nullptr;

    bool Set() const { return (own && *own != 0) || (programme && *programme != 0); }
    void Clear() const {
        if (own) *own = 0;
        if (programme) *programme = 0;
    }
};

template <class T>
ChangeFlags FlagOf(const RMArray<T>& items, int i) {
    T* element = RMElement(items, i);
    return element ? ChangeFlags{&element->changed} : ChangeFlags{};
}
template <class T>
ChangeFlags FlagsWithProgramme(const RMArray<T>& items, int i) {
    T* element = RMElement(items, i);
    return element ? ChangeFlags{&element->changed, &element->programme.firstValue} : ChangeFlags{};
}

enum class Read { Always, Probe, WithoutProbe };
enum class Write { Always, ChangeFlag, Never, EnergyArchive, PhoneList };

// v: the Divo-Zovavez's software version.
struct RoomManagerRow {
    int address;
    int length;
    int step;
    int (*count)(int v);
    Read read;
    int readFrom;  // read only from this software version on
    Write write;
    ChangeFlags (*flags)(CRoomManager&, int i);
    bool keepsFlag = false;  // the next row shares the flag and clears it
};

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
int EnergyInputs(int v) {
    return v >= rm_version::kFullCapacity ? 5 : 4;
}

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
ChangeFlags Calls(CRoomManager& m, int) {
    return {&m.callSettings.changed};
}
ChangeFlags PhoneData(CRoomManager& m, int) {
    return {&m.phoneData.changed};
}

constexpr int kAlways = 0;
constexpr int kInfoBlock = 29000;  // re-read after the parts whose state it reports
constexpr int kInfoBlockLength = 64;
constexpr int kOldEnergyAddress = 21050;
constexpr int kEnergyAddress = 24300;
constexpr int kEnergyGeneralRow = 17;  // index of row 18 below
constexpr int kEnergyInputsRow = 16;   // index of row 17 below

// The rows in transfer order. Row 17 (energy inputs) moves with the version; EnergyRow picks its
// layout.
const RoomManagerRow kRoomManagerRows[] = {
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
RoomManagerRow EnergyRow(const RoomManagerRow& row, int v) {
    RoomManagerRow r = row;
    if (v < rm_version::kFullCapacity) {
        r.address = kOldEnergyAddress;
        r.length = 79;
        r.step = 100;
    }
    return r;
}

// ---- the energy archive page ----

constexpr int kArchivePage = 264;
constexpr int kArchiveImageSlack = 100;
constexpr int kSecondArchiveOffset = 6600;

int ArchiveBase(const CRoomManager& m) {
    switch (m.archiveChannel) {
        case 1:
            return 39864;
        case 2:
            return 40920;
        case 3:
            return 41976;
        case 4:
            return 43032;
        case 5:
            return m.SoftwareVersion() >= rm_version::kFullCapacity ? 44088 : 43032;
        default:
            return 39600;
    }
}

// The page's device address; none for a page index that leaves the device's address space.
// Value C is the archive type (hours, days, months, years: one page each of a channel's four),
// value D the archive choice (consumption, or the yield archive that lies in the second bank).
std::optional<std::uint32_t> ArchiveAddress(const CRoomManager& m) {
    if (m.archiveValueC < 0) return std::nullopt;
    const std::int64_t address = std::int64_t{ArchiveBase(m)} +
                                 (m.archiveValueD != 0 ? kSecondArchiveOffset : 0) +
                                 std::int64_t{kArchivePage} * m.archiveValueC;
    if (address + kArchivePage - 1 > kMax16BitAddress) return std::nullopt;
    return static_cast<std::uint32_t>(address);
}

// The archive lies beyond the parameter image: the image grows for the transfer and shrinks back.
class ImageReach {
public:
    ImageReach(CComp& c, std::uint32_t address) : c_(c), size_(c.parameterImage.size()) {
        if (size_ < address + kArchivePage)
            c.parameterImage.resize(address + kArchivePage + kArchiveImageSlack, 0);
    }
    ~ImageReach() { c_.parameterImage.resize(size_); }
    ImageReach(const ImageReach&) = delete;
    ImageReach& operator=(const ImageReach&) = delete;

private:
    CComp& c_;
    std::size_t size_;
};

bool ReadArchivePage(CDeviceLoader& loader, CComp& c) {
    CRoomManager& m = c.roomManager;
    const auto address = ArchiveAddress(m);
    if (!address) return false;
    const ImageReach reach(c, *address);
    if (!loader.TransferBlock(&c, *address, kArchivePage, nullptr, nullptr, false)) return false;
    std::copy_n(c.parameterImage.begin() + *address, kArchivePage, m.energyArchive.begin());
    m.ExportEnergyArchive();
    m.archiveExportRequest = 0;
    return true;
}

bool WriteArchivePage(CDeviceLoader& loader, CComp& c) {
    CRoomManager& m = c.roomManager;
    const auto address = ArchiveAddress(m);
    if (!address) return false;
    const ImageReach reach(c, *address);
    // The page to send is what the archive dialog prepared in the buffer; the image itself
    // holds nothing at these addresses.
    std::copy_n(m.energyArchive.begin(), kArchivePage, c.parameterImage.begin() + *address);
    if (!loader.WriteBlock(&c, *address, kArchivePage, nullptr, false, nullptr, false)) {
        return false;
    }
    m.archiveState = 0;
    return true;
}

// ---- the walks ----

bool Read1(CDeviceLoader& loader, CComp& c, int address, int length) {
    return loader.TransferBlock(&c, static_cast<std::uint32_t>(address),
                                static_cast<std::uint32_t>(length), nullptr, nullptr, false);
}

bool Write1(CDeviceLoader& loader, CComp& c, int address, int length) {
    return loader.WriteBlock(&c, static_cast<std::uint32_t>(address),
                             static_cast<std::uint32_t>(length), nullptr, false, nullptr, false);
}

// Reads one element, probing first when asked; `fetched` tells whether the element came.
bool ReadElement(CDeviceLoader& loader, CComp& c, int address, int length, Read read,
                 bool& fetched) {
    fetched = false;
    if (read == Read::Probe) {
        if (!Read1(loader, c, address, 1)) return false;
        const auto at = static_cast<std::size_t>(address);
        if (at >= c.parameterImage.size() || c.parameterImage[at] == 0) return true;
    }
    if (!Read1(loader, c, address, length)) return false;
    fetched = true;
    return true;
}

bool PhoneEntryUsed(const CRoomManager& m, int i) {
    return !m.phoneData.Text1(i).empty();
}

bool WriteRow(CDeviceLoader& loader, CComp& c, const RoomManagerRow& row, int v) {
    CRoomManager& m = c.roomManager;
    switch (row.write) {
        case Write::Never:
            return true;
        case Write::EnergyArchive:
            return m.archiveState == 0 || WriteArchivePage(loader, c);
        case Write::PhoneList:
            if (m.phoneData.changed == 0) return true;
            for (int i = 0; i < row.count(v); ++i) {
                if (!PhoneEntryUsed(m, i)) continue;
                if (!Write1(loader, c, row.address + i * row.step, row.length)) return false;
            }
            m.phoneData.changed = 0;
            return true;
        case Write::Always:
        case Write::ChangeFlag:
            break;
    }
    for (int i = 0; i < row.count(v); ++i) {
        const ChangeFlags flags = row.flags(m, i);
        if (row.write == Write::ChangeFlag && !flags.Set()) continue;
        if (!Write1(loader, c, row.address + i * row.step, row.length)) return false;
        if (!row.keepsFlag) flags.Clear();
    }
    return true;
}

}  // namespace

bool CDeviceLoader::ReadRoomManagerBlocks(CComp& comp) {
    CRoomManager& m = comp.roomManager;
    const int v = m.SoftwareVersion();
    bool energyInputRead = false;
    int index = 0;
    for (const RoomManagerRow& listed : kRoomManagerRows) {
        const int rowIndex = index++;
        const RoomManagerRow row = rowIndex == kEnergyInputsRow ? EnergyRow(listed, v) : listed;
        if (row.write == Write::EnergyArchive) {
            if (m.archiveExportRequest != 0 && !ReadArchivePage(*this, comp)) return false;
            continue;
        }
        if (v < row.readFrom) continue;
        if (rowIndex == kEnergyGeneralRow && !energyInputRead) continue;
        for (int i = 0; i < row.count(v); ++i) {
            bool fetched = false;
            if (!ReadElement(*this, comp, row.address + i * row.step, row.length, row.read,
                             fetched)) {
                return false;
            }
            if (rowIndex == kEnergyInputsRow && fetched) energyInputRead = true;
        }
    }
    return true;
}

bool CDeviceLoader::WriteRoomManagerBlocks(CComp& comp) {
    const int v = comp.roomManager.SoftwareVersion();
    int index = 0;
    for (const RoomManagerRow& listed : kRoomManagerRows) {
        const RoomManagerRow row = index++ == kEnergyInputsRow ? EnergyRow(listed, v) : listed;
        if (!WriteRow(*this, comp, row, v)) return false;
    }
    return true;
}

// ---- the display remote ----

namespace {

struct DisplayRow {
    int address;
    int length;
    int step;
    int count;
    bool probe;
    ChangeFlags (*flags)(CFBDisplay&, int i);
};

ChangeFlags DisplayOutput(CFBDisplay& d, int i) {
    if (i < 0 || static_cast<std::size_t>(i) >= d.outputs.size()) return {};
    return {&d.outputs[static_cast<std::size_t>(i)]->changed};
}
ChangeFlags DisplayTimeSwitch(CFBDisplay& d, int i) {
    if (i < 0 || static_cast<std::size_t>(i) >= d.timeSwitches.size()) return {};
    CFB_LCDSchaltuhr& s = *d.timeSwitches[static_cast<std::size_t>(i)];
    return {&s.changed, &s.timeProgramme.firstValue};
}

const DisplayRow kDisplayRows[] = {
    {6000, 6, 0, 1, false, nullptr},
    {7000, 24, 50, 12, true, DisplayOutput},
    {8000, 51, 120, 3, true, DisplayTimeSwitch},
};

}  // namespace

bool CDeviceLoader::ReadDisplayRemoteBlocks(CComp& comp) {
    for (const DisplayRow& row : kDisplayRows) {
        for (int i = 0; i < row.count; ++i) {
            bool fetched = false;
            const Read read = row.probe ? Read::Probe : Read::Always;
            if (!ReadElement(*this, comp, row.address + i * row.step, row.length, read, fetched)) {
                return false;
            }
        }
    }
    return true;
}

bool CDeviceLoader::WriteDisplayRemoteBlocks(CComp& comp) {
    for (const DisplayRow& row : kDisplayRows) {
        for (int i = 0; i < row.count; ++i) {
            const ChangeFlags flags = row.flags ? row.flags(comp.fbDisplay, i) : ChangeFlags{};
            if (row.flags && !flags.Set()) continue;
            if (!Write1(*this, comp, row.address + i * row.step, row.length)) return false;
            flags.Clear();
        }
    }
    return true;
}

// The Divo-Zovavez and the display remote keep their configuration in many small blocks. Reading
// probes each optional element with one byte and fetches it only when that byte is not 0; writing
// sends an element only while its change flag is set and clears the flag once it is written.
// Each device's layout is one table of rows that both directions walk in order (the
// Divo-Zovavez's in images/RoomManagerTransferRows.h).

#include <algorithm>

#include "comm/DeviceLoader.h"
#include "images/RoomManagerTransferRows.h"
#include "model/ZinkoDoc.h"
#include "platform/Ui.h"
#include "roommanager/RoomManagerVersions.h"

namespace {

using rmtransfer::ChangeFlags;
using rmtransfer::Read;
using rmtransfer::Write;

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
    m.ExportEnergyArchive(UiOf(loader.document.Services()));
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

bool WriteRow(CDeviceLoader& loader, CComp& c, const rmtransfer::Row& row, int v) {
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
    for (std::size_t index = 0; index < rmtransfer::RowCount(); ++index) {
        const rmtransfer::Row row = rmtransfer::RowAt(index, v);
        if (row.write == Write::EnergyArchive) {
            if (m.archiveExportRequest != 0 && !ReadArchivePage(*this, comp)) return false;
            continue;
        }
        if (v < row.readFrom) continue;
        if (index == rmtransfer::kEnergyGeneralRow && !energyInputRead) continue;
        for (int i = 0; i < row.count(v); ++i) {
            bool fetched = false;
            if (!ReadElement(*this, comp, row.address + i * row.step, row.length, row.read,
                             fetched)) {
                return false;
            }
            if (index == rmtransfer::kEnergyInputsRow && fetched) energyInputRead = true;
        }
    }
    return true;
}

bool CDeviceLoader::WriteRoomManagerBlocks(CComp& comp) {
    const int v = comp.roomManager.SoftwareVersion();
    for (std::size_t index = 0; index < rmtransfer::RowCount(); ++index) {
        if (!WriteRow(*this, comp, rmtransfer::RowAt(index, v), v)) return false;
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

// The project document's upkeep of its Ethernet-interface list from the components.

#include <ctime>

#include "model/DeviceTypes.h"
#include "model/LoadBlocks.h"
#include "model/LongOperations.h"
#include "model/ZinkoDoc.h"

namespace {

EciEntry EntryOf(const CComp& comp, std::uint32_t timeStamp, std::uint8_t addressType) {
    EciEntry entry;
    entry.timeStamp = timeStamp;
    entry.serial = comp.id;
    entry.ipv4 = comp.ethernetCI.ipAddress;
    entry.ipv6 = comp.ethernetCI.ipv6Address;
    // Bit 0 comes from the project's address type, the other bits from the interface: flags 3 with
    // address type 0 give 2.
    entry.flags = (static_cast<std::uint32_t>(comp.ethernetCI.flags) & ~1u) | addressType;
    return entry;
}

// The interface's copy of its list holds records and checks to the project list's checksum.
bool HoldsProjectList(const CComp& comp, const CECIList& projectList) {
    if (!comp.IsBlockRead(loadblocks::kDataPointList, false)) return false;
    const auto& copy = comp.ethernetCI.dataPointList;
    if (copy.size() <= CECIList::kHeaderSize) return false;
    CECIList deviceList;
    deviceList.image = copy;
    deviceList.ParseDataPointImage();
    // The first comparison catches a copy whose content no longer fits its stored checksum, the
    // second an intact copy of a different list.
    return deviceList.checksum == CECIList::ComputeChecksum(copy) &&
           deviceList.checksum == projectList.checksum;
}

}  // namespace

std::uint8_t CZinkoDoc::EciAddressType() const {
    return CECIList::AddressTypeFlag(Codes());
}

void CZinkoDoc::UpdateEciList() {
    const std::uint16_t before = eciList.checksum;
    const std::uint8_t addressType = EciAddressType();
    eciList.ClearEntries(addressType);
    for (const auto& comp : comps) {
        if (comp->type == devicetypes::kEthernetCi && !comp->planned) {
            eciList.AddEntry(EntryOf(*comp, eciList.timeStamp, addressType));
        }
    }
    // This rebuild passes no time, so that the new checksum can be compared with the one saved
    // before the entries were cleared. The current time goes in only when the two differ.
    eciList.RebuildHeader(std::nullopt, addressType);
    if (eciList.checksum != before) {
        eciList.RebuildHeader(static_cast<std::uint32_t>(std::time(nullptr)), addressType);
    }
    // Has to follow the rebuilding, because the interfaces' copies are compared with the final
    // checksum.
    if (!IsReadInActive(State())) CheckEciComps();
}

// Only sets the pending bit: an interface whose copy matches keeps whatever mark it had.
void CZinkoDoc::CheckEciComps() {
    for (const auto& comp : comps) {
        if (comp->type == devicetypes::kEthernetCi && !HoldsProjectList(*comp, eciList)) {
            comp->pendingMask |= loadblocks::kDataPointList;
        }
    }
}

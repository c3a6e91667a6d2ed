// The project document and the Ethernet interfaces: the LAN-routing option, merging a list read
// from an interface, and comparing and testing an interface's own copy.

#include "comm/DocEciList.h"

#include <algorithm>
#include <ctime>

#include "comm/DeviceServices.h"
#include "model/DeviceTypes.h"
#include "model/LoadBlocks.h"
#include "model/LongOperations.h"
#include "model/ModelServices.h"
#include "model/ProgressEciText.h"
#include "model/ZinkoDoc.h"
#include "platform/Ui.h"

// --- the LAN-routing option ---

bool ApplyLanRoutingToEcis(CZinkoDoc& doc) {
    // Compared directly with bit 0 of the flags, so it has to be 0 or 1; with another value no
    // interface would ever match.
    const std::int32_t wanted = doc.EciAddressType();
    bool changed = false;
    for (const auto& comp : doc.comps) {
        // Interfaces already in line are skipped, so that only real changes are marked for
        // loading.
        if (comp->type != devicetypes::kEthernetCi || (comp->ethernetCI.flags & 1) == wanted)
            continue;
        // Only bit 0 is replaced: flags 6 with a wanted type of 1 become 7.
        comp->ethernetCI.flags = (comp->ethernetCI.flags & ~1) | wanted;
        comp->SetBlocksPending(loadblocks::kParameters, 0);
        changed = true;
    }
    // The list is checked apart from the interfaces; when it alone differs it is updated, yet the
    // result stays false.
    if ((doc.eciList.flags & 1) != wanted) doc.UpdateEciList();
    return changed;
}

// --- a list read from an interface ---

namespace {

// Takes arrays of either address kind; all zeros stand for an address not yet known.
bool IsZero(const auto& address) {
    return std::all_of(address.begin(), address.end(), [](auto v) { return v == 0; });
}

// An interface the project knew without an address takes the one its peers know.
void TakeAddressWhenUnknown(CComp& comp, const EciEntry& entry) {
    // The entry's kind picks the one address that may be filled; an address already set is kept.
    if (entry.IsIpv6()) {
        if (IsZero(comp.ethernetCI.ipv6Address)) comp.ethernetCI.ipv6Address = entry.ipv6;
    } else if (IsZero(comp.ethernetCI.ipAddress)) {
        comp.ethernetCI.ipAddress = entry.ipv4;
    }
}

// Takes a newer record of a known interface; its component takes the address when it had none.
bool MergeEciEntry(CZinkoDoc& doc, const EciEntry& deviceEntry) {
    // The copy gets the project's address type, while the entry as read stays intact for the
    // record comparison below.
    EciEntry entry = deviceEntry;
    entry.flags = (entry.flags & ~1u) | doc.EciAddressType();
    const int known = doc.eciList.FindEntry(entry.serial);
    // An unknown serial is appended; a negative result means it was not, and the list then counts
    // as unchanged.
    if (known < 0) return doc.eciList.AddEntry(entry) >= 0;
    const EciEntry& ours = doc.eciList.entries[static_cast<std::size_t>(known)];
    // Only a strictly newer record replaces ours: with our stamp at 100, a device stamp of 100 is
    // ignored and 101 is taken.
    if (CECIList::EncodeRecord(ours) == CECIList::EncodeRecord(deviceEntry) ||
        ours.timeStamp >= entry.timeStamp) {
        return false;
    }
    doc.eciList.UpdateEntry(entry);
    // The list may hold an interface that the project lacks; there is then no component to fill
    // in.
    if (CComp* comp = doc.FindCompById(entry.serial)) TakeAddressWhenUnknown(*comp, entry);
    return true;
}

// An interface of the list that the project does not hold joins it.
bool AddEciFromList(CZinkoDoc& doc, const EciEntry& entry) {
    // The serial decides, so an entry met twice adds one component only.
    if (doc.FindCompById(entry.serial)) return false;
    auto comp =
        std::make_unique<CComp>(doc.Services(), devicetypes::kEthernetCi, entry.serial, false, 0);
    comp->ethernetCI.flags = static_cast<std::int32_t>((entry.flags & ~1u) | doc.EciAddressType());
    comp->ethernetCI.ipAddress = entry.ipv4;
    comp->ethernetCI.ipv6Address = entry.ipv6;
    doc.comps.push_back(std::move(comp));
    return true;
}

}  // namespace

int MergeDeviceEciList(CZinkoDoc& doc, const std::vector<std::uint8_t>& image) {
    // The size is tested before parsing and the checksum before any entry is used, so a bad image
    // leaves the project untouched.
    if (image.size() < CECIList::kHeaderSize) return -1;
    CECIList deviceList;
    deviceList.image = image;
    deviceList.ParseDataPointImage();
    if (deviceList.checksum != CECIList::ComputeChecksum(image)) return -1;
    // A list without records ends here, before the checksums of the two lists are compared.
    if (image.size() == CECIList::kHeaderSize) return 0;

    bool changed = false;
    bool added = false;
    for (const EciEntry& entry : deviceList.entries) {
        // Both calls run for each entry, as |= does not short-circuit. An entry too old to change
        // the list can still bring a missing interface into the project.
        changed |= MergeEciEntry(doc, entry);
        added |= AddEciFromList(doc, entry);
    }
    // Placing and redrawing wait until the loop is done, so they happen once however many
    // interfaces joined.
    if (added) {
        doc.PlaceNewComp();
        UiOf(doc.Services()).RedrawViews();
    }
    // Joined interfaces do not count here; the result speaks of the list alone.
    if (!changed) return deviceList.checksum == doc.eciList.checksum ? 0 : 3;
    const std::uint8_t addressType = doc.EciAddressType();
    // The device's time stamp is tried first: if the checksums then agree, the merged list is the
    // device's own. Otherwise it matches neither source and is stamped with the current time.
    doc.eciList.RebuildHeader(deviceList.timeStamp, addressType);
    if (doc.eciList.checksum == deviceList.checksum) return 1;
    doc.eciList.RebuildHeader(static_cast<std::uint32_t>(std::time(nullptr)), addressType);
    return 2;
}

void ShowEciVersionMessage(CZinkoDoc& doc) {
    Ui& ui = UiOf(doc.Services());
    // Held by reference, so the reset at the end reaches the shared state and a second call shows
    // nothing.
    std::uint32_t& count = OperationState(doc.State()).changedVersionCount;
    if (count == 1) {
        ShowMessage(ui, eci_text::kOneEciReset, MB_OK | MB_ICONWARNING);
    } else if (count >= 2) {
        ShowMessage(ui, eci_text::kEcisReset, MB_OK | MB_ICONWARNING, static_cast<int>(count));
    }
    count = 0;
}

// --- the interface's own copy and the network test ---

bool CompareDeviceEciList(CZinkoDoc& doc, CComp& comp) {
    if (!doc.IsGatewayConnected()) return false;
    constexpr std::size_t kCompared = 10;  // checksum, time stamp, version, count, length
    std::vector<std::uint8_t> header;
    const bool read = ExchangeInWaitWindow(doc.Services(), eci_text::kChecking, [&] {
        return ReadDeviceMemory(doc, comp, CECIList::kListAddress, kCompared, header);
    });
    // A failed or short read counts as not equal, and the size is tested before the bytes are
    // compared.
    return read && header.size() >= kCompared &&
           doc.eciList.CompareBytes(header, 0, static_cast<int>(kCompared), 0) == 0;
}

void StartNetworkTest(CZinkoDoc& doc, CComp& comp) {
    Ui& ui = UiOf(doc.Services());
    // The project's list is validated first, as this needs no exchange with the device.
    if (doc.eciList.ValidateDataPointList(doc.EciAddressType()) != 0) {
        ShowMessage(ui, eci_text::kNetworkTestListInvalid, MB_OK | MB_ICONWARNING);
        return;
    }
    if (!CompareDeviceEciList(doc, comp)) {
        ShowMessage(ui, eci_text::kNetworkTestListDiffers, MB_OK | MB_ICONWARNING);
        return;
    }
    // Without transfer windows the test is not started, and no message is shown.
    if (TransferWindows* windows = ModelServicesOf(doc.Services()).transferWindows)
        windows->RunNetworkTest(doc, comp);
}

/*
 * Hands one component's place, tables and settings to another and then rewires the project to the
 * new id. ReplaceComp looks up both components and notes the ids and the key mapping, lets
 * TransferComp move the data and remove the old component, then walks the remaining ones to swap
 * the old id in their routing, target, sensor and neighbour entries. Changed tables are marked
 * pending along the way. The candidate and pair checks are not called from ReplaceComp, so they
 * have to run before it. The menu commands leave the choice to the window and push an undo
 * snapshot after the change.
 */
#include "routing/DeviceTransfer.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "model/DeviceTransferTextIds.h"
#include "model/DeviceTypes.h"
#include "model/LoadBlocks.h"
#include "model/LongOperations.h"
#include "model/TypeSettingsCopy.h"
#include "model/UndoHistory.h"
#include "model/VersionGates.h"
#include "model/ZinkoDoc.h"
#include "platform/ProgramServices.h"
#include "platform/Ui.h"
#include "routing/ConnectionUpkeep.h"
#include "routing/HeatingLinks.h"
#include "routing/RoutingServices.h"

namespace {

constexpr std::uint32_t kLowestCompId = 196608;
constexpr int kRemote = 21;
constexpr int kRemote12 = 49;
// The twelve targets of a "Fernbedienung" in the order the "FB 12-fach" keeps them.
constexpr std::array<std::size_t, 12> kRemoteTargetOrder{0, 2, 4, 6, 8, 10, 1, 3, 5, 7, 9, 11};

template <class T>
void MoveEntries(std::vector<std::unique_ptr<T>>& to, std::vector<std::unique_ptr<T>>& from) {
    to = std::move(from);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before the source
    // is used again.
    from.clear();
}

// Whatever the destination had in its target slots is dropped. The table is marked pending even
// when the source had no targets, unlike the routing and sensor tables in TransferComp.
void MoveTargets(CComp& source, CComp& destination) {
    destination.targetEntries.clear();
    const bool reorder = source.type == kRemote && destination.type == kRemote12 &&
                         source.targetEntries.size() == kRemoteTargetOrder.size();
    if (reorder) {
        // Position 6 of the new device takes old target 1, just as MapRemoteKey(1) gives 6. The
        // order table and that function must agree, or other components would refer to the wrong
        // key.
        for (std::size_t i : kRemoteTargetOrder)
            destination.targetEntries.push_back(std::move(source.targetEntries[i]));
        // The moves leave twelve null pointers behind, which must be gone before the source is
        // handed on to be deleted.
        source.targetEntries.clear();
    } else {
        MoveEntries(destination.targetEntries, source.targetEntries);
    }
    destination.pendingMask |= loadblocks::kTargetTable;
    destination.MarkTargetsChanged(CComp::kAllTargets);
}

// Both "sensor options" of a room controller, and its first one.
bool BothSensorOptions(const CComp& c) {
    if (c.type == devicetypes::kRoomController)
        return c.raumcontroller.furtherSetting6 != 0 && c.raumcontroller.furtherSetting7 != 0;
    if (c.type == devicetypes::kHumidityController)
        return c.rcFeuchte.furtherSetting12 != 0 && c.rcFeuchte.furtherSetting13 != 0;
    return false;
}

bool FirstSensorOption(const CComp& c) {
    if (c.type == devicetypes::kRoomController) return c.raumcontroller.furtherSetting6 != 0;
    if (c.type == devicetypes::kHumidityController) return c.rcFeuchte.furtherSetting12 != 0;
    return false;
}

// Pairs 5/51 work in both directions, while 18 to 27, 21 to 49 and 26 to 67 work only from old to
// new: a 27 can be replaced only by another 27.
bool IsCompatibleType(int oldType, int newType) {
    switch (oldType) {
        case 18:
            return newType == 18 || newType == 27;
        case 5:
        case 51:
            return newType == 5 || newType == 51;
        case 21:
            return newType == 21 || newType == 49;
        case 26:
            return newType == 26 || newType == 67;
        default:
            return newType == oldType;
    }
}

// --- re-pointing the references of one component -------------------------------------------

struct Repoint {
    // mapKeys is set only when a type 21 gives way to a type 49; key numbers that belong to the
    // old device are then renumbered along with its address.
    std::uint32_t oldId;
    std::uint32_t newId;
    bool mapKeys;
};

bool RepointAddress(std::uint32_t& address, const Repoint& r) {
    if (address != r.oldId) return false;
    address = r.newId;
    return true;
}

// Counts addresses, not entries, so one entry can add up to three. Only ChannelFirst is mapped,
// and only when AdressFirst was the old device, since the key belongs to that address.
int RepointRoutingEntries(CComp& comp, const Repoint& r) {
    int count = 0;
    for (const auto& e : comp.routingEntries) {
        if (RepointAddress(e->AdressFirst, r)) {
            ++count;
            if (r.mapKeys) e->ChannelFirst = MapRemoteKey(e->ChannelFirst);
        }
        if (RepointAddress(e->AdressNext, r)) ++count;
        if (RepointAddress(e->AdressLast, r)) ++count;
    }
    if (count) comp.pendingMask |= loadblocks::kRoutingTable;
    return count;
}

int RepointTargetEntries(CComp& comp, const Repoint& r) {
    int count = 0;
    for (std::size_t i = 0; i < comp.targetEntries.size(); ++i) {
        CTargetEntry& e = *comp.targetEntries[i];
        // Both calls have to run, so the results are added instead of joined with ||, which would
        // skip AdressNext once AdressTarget matched.
        const int changes =
            int(RepointAddress(e.AdressTarget, r)) + int(RepointAddress(e.AdressNext, r));
        if (changes) comp.SetBlocksPending(loadblocks::kTargetTable, static_cast<int>(i));
        count += changes;
    }
    return count;
}

int RepointSensorEntries(CComp& comp, const Repoint& r) {
    int count = 0;
    for (const auto& e : comp.sensorEntries) {
        if (!RepointAddress(e->Adress, r)) continue;
        // ChannelSensor is a key of the sending device, so it is mapped only in entries whose
        // sender was replaced.
        if (r.mapKeys) e->ChannelSensor = MapRemoteKey(e->ChannelSensor);
        ++count;
    }
    if (count) comp.pendingMask |= loadblocks::kSensorTable;
    return count;
}

// Stops after one deletion, so the shifted indices do not matter. An except of -1 spares no entry.
void DeleteFirstNeighbour(CComp& comp, std::uint32_t id, int except) {
    for (int i = 0; i < static_cast<int>(comp.neighbourEntries.size()); ++i) {
        if (comp.neighbourEntries[static_cast<std::size_t>(i)]->Adress == id && i != except) {
            comp.DeleteNeighbourEntry(i);
            return;
        }
    }
}

// No neighbour twice, no component its own neighbour.
void RepointNeighbours(CComp& comp, const Repoint& r, bool withNeighbours) {
    // Without the neighbour list the old device's reception does not carry over, so its entry is
    // removed instead of renamed.
    if (!withNeighbours) {
        DeleteFirstNeighbour(comp, r.oldId, -1);
        return;
    }
    int lastRepointed = -1;
    for (std::size_t i = 0; i < comp.neighbourEntries.size(); ++i) {
        if (RepointAddress(comp.neighbourEntries[i]->Adress, r))
            lastRepointed = static_cast<int>(i);
    }
    if (lastRepointed >= 0) comp.NeighboursEdited();
    // A component that listed both devices now has the new id twice. With the old one at index 1
    // and the new one at index 4, index 1 stays and index 4 goes. In the new component itself an
    // entry with its own id is deleted, so nothing is spared there.
    const bool isNew = comp.id == r.newId;
    if (lastRepointed >= 0) {
        DeleteFirstNeighbour(comp, r.newId, isNew ? -1 : lastRepointed);
    } else if (isNew) {
        DeleteFirstNeighbour(comp, r.newId, -1);
    }
}

}  // namespace

// Key 7 becomes 6 + 6 / 2 = 9, and key 8 becomes 4.
std::uint32_t MapRemoteKey(std::uint32_t key) {
    if (key > 11) return key;
    return key % 2 == 0 ? key / 2 : 6 + (key - 1) / 2;
}

void TransferComp(CZinkoDoc& doc, CComp& source, CComp& destination, bool withNeighbours) {
    // The destination decides whether a delay class applies, as the source may be of another type.
    if (destination.TakesDelayClass()) {
        destination.delayClassCode = source.delayClassCode;
        destination.pendingMask |= loadblocks::kDelayClass;
    }
    destination.x = source.x;
    destination.y = source.y;
    destination.area1 = source.area1;
    destination.area2 = source.area2;
    destination.area3 = source.area3;
    destination.SetRemark(source.GetRemark());
    destination.placed = 1;
    destination.pendingMask |= loadblocks::kPositionAndAreas;

    MoveTargets(source, destination);
    // Has to be read before the move, which empties the source's list. The sensor table below
    // follows the same pattern.
    const bool hadRoutes = !source.routingEntries.empty();
    MoveEntries(destination.routingEntries, source.routingEntries);
    if (hadRoutes) destination.pendingMask |= loadblocks::kRoutingTable;
    const bool hadSensors = !source.sensorEntries.empty();
    MoveEntries(destination.sensorEntries, source.sensorEntries);
    if (hadSensors) destination.pendingMask |= loadblocks::kSensorTable;
    if (withNeighbours) {
        MoveEntries(destination.neighbourEntries, source.neighbourEntries);
        destination.NeighboursEdited();
        source.NeighboursEdited();
    }

    // Needs both components alive, so it comes before the deletion. The source reference must not
    // be used after DeleteComp.
    CopyTypeSettings(source, destination);
    // Removing a component from the project takes its plan item with it.
    if (DeleteComp(doc, &source)) doc.SetModifiedFlag();
}

// Walks the sorted ids and stops at the first gap. With 196608, 196609 and 196611 in use, id rises
// to 196610 and the loop breaks at 196611. Ids below the start are passed over.
std::uint32_t NextFreeCompId(const CZinkoDoc& doc, std::uint32_t start) {
    std::vector<std::uint32_t> used;
    used.reserve(doc.comps.size());
    for (const auto& comp : doc.comps) used.push_back(comp->id);
    std::sort(used.begin(), used.end());
    std::uint32_t id = std::max(start, kLowestCompId);
    for (std::uint32_t taken : used) {
        if (taken == id) ++id;
        if (taken > id) break;
    }
    return id;
}

int ReplaceComp(CZinkoDoc& doc, std::uint32_t oldId, std::uint32_t newId, bool withNeighbours) {
    CComp* oldComp = doc.FindCompById(oldId);
    CComp* newComp = doc.FindCompById(newId);
    if (!oldComp || !newComp || oldComp == newComp) return -1;
    // Taken before TransferComp, because oldComp is removed there and its type can no longer be
    // read.
    const Repoint r{oldId, newId, oldComp->type == kRemote && newComp->type == kRemote12};
    TransferComp(doc, *oldComp, *newComp, withNeighbours);
    doc.SetModifiedFlag();
    int count = 0;
    // The new component is visited too, since the tables it has just received may still name the
    // old id.
    for (const auto& comp : doc.comps) {
        if (comp->HasRoutingTable()) count += RepointRoutingEntries(*comp, r);
        if (comp->HasTargetTable()) count += RepointTargetEntries(*comp, r);
        if (comp->HasSensorTable()) count += RepointSensorEntries(*comp, r);
        RepointNeighbours(*comp, r, withNeighbours);
        if (doc.IsLive() && comp->type == 55)
            UpdateHeatingActuatorLinks(doc, nullptr, 0, comp.get(), 0);
    }
    return count;
}

bool TransferVirtualDevice(CZinkoDoc& doc, std::uint32_t virtualId, std::uint32_t realId,
                           bool withReception) {
    // Zero is a success: a device that nothing refers to changes no reference. Only -1 means
    // failure.
    return ReplaceComp(doc, virtualId, realId, withReception) >= 0;
}

// --- compatibility ---------------------------------------------------------------------------

bool IsReplacementCandidate(const CComp& old, const CComp& candidate) {
    if (&old == &candidate || !IsCompatibleType(old.type, candidate.type)) return false;
    // The old routing table moves over whole, so it has to fit the candidate's limit.
    if (old.type == devicetypes::kEthernetCi &&
        static_cast<int>(old.routingEntries.size()) > candidate.GetMaxRoutingEntries(false))
        return false;
    if (old.type == devicetypes::kHumidityController &&
        candidate.type == devicetypes::kRoomController && old.HasTarget(1))
        return false;
    // An old device with both options set needs a candidate with at least the first one set. For
    // types other than the two controllers BothSensorOptions is false and the condition drops out.
    if (BothSensorOptions(old) && !FirstSensorOption(candidate)) return false;
    return true;
}

bool CheckReplacementPair(Ui& ui, const CComp& old, const CComp& replacement) {
    // TransferComp replaces the new device's targets, so a device that already has links is
    // refused before its connections could be lost.
    if (replacement.HasAnyLink()) {
        ShowMessage(ui, transfer_text::kNewDeviceNotEmpty, MB_OK | MB_ICONWARNING);
        return false;
    }
    constexpr int kDimmerFlags = version_gate::kDimmerTimeFlags;
    // The version matters only when the old device has links; an unlinked one passes whatever its
    // version.
    if (old.type == 17 && old.HasAnyLink() && old.swMajor >= kDimmerFlags &&
        replacement.swMajor == kDimmerFlags - 1) {
        ShowMessage(ui, transfer_text::kNewerDimmer, MB_OK | MB_ICONWARNING);
        return false;
    }
    constexpr int kAnalogFlags = version_gate::kAnalogActuatorTimeFlags;
    if (old.type == 25 && old.HasAnyLink() && old.swMajor >= kAnalogFlags &&
        replacement.swMajor == kAnalogFlags - 1) {
        ShowMessage(ui, transfer_text::kNewerAnalogActuator, MB_OK | MB_ICONWARNING);
        return false;
    }
    return true;
}

// --- the commands ----------------------------------------------------------------------------

bool RefuseTransferWithUnknownComps(const CZinkoDoc& doc) {
    if (!doc.HasUnknownComps()) return false;
    ShowMessage(UiOf(doc.Services()), transfer_text::kUnknownCompsPresent, MB_OK | MB_ICONWARNING);
    return true;
}

void OnReplaceDevice(CZinkoDoc& doc) {
    DeviceTransferUi* ui = RoutingServicesOf(doc.Services()).deviceTransferUi;
    // The running transfer is tested first and returns silently, so the message about unknown
    // components appears only when no transfer is running.
    if (IsTransferRunning(doc.State()) || RefuseTransferWithUnknownComps(doc) || !ui) return;
    std::uint32_t oldId = 0;
    std::uint32_t newId = 0;
    if (!ui->ChooseReplacement(doc, oldId, newId)) return;
    const int count = ReplaceComp(doc, oldId, newId, true);
    ShowMessage(UiOf(doc.Services()), transfer_text::kReplaceDone, MB_OK | MB_ICONINFORMATION,
                count);
    PushUndoSnapshot(doc.Services(), false);
    ui->UpdateAllViews();
}

void OnTransferVirtualDevices(CZinkoDoc& doc) {
    DeviceTransferUi* ui = RoutingServicesOf(doc.Services()).deviceTransferUi;
    if (IsTransferRunning(doc.State()) || RefuseTransferWithUnknownComps(doc) || !ui) return;
    // The window carries out the transfers itself, so the project is serialized beforehand to tell
    // afterwards whether anything changed.
    const std::vector<std::uint8_t> before = doc.WriteProjectBytes();
    if (!ui->TransferVirtualDevices(doc)) return;
    // An OK that took over no device leaves nothing to save and no undo step.
    if (doc.WriteProjectBytes() != before) PushUndoSnapshot(doc.Services(), false);
    ui->UpdateAllViews();
}

// Matching the devices' target slots and sensor entries with the project's components after
// devices were read in, added or inserted.

#include <algorithm>
#include <array>
#include <memory>

#include "model/DeviceTypes.h"
#include "model/LoadBlocks.h"
#include "model/ZinkoDoc.h"
#include "platform/Ui.h"
#include "routing/ConnectionUpkeep.h"
#include "routing/LinkState.h"

namespace {

// Walks the project's components and checks that the addresses in their target slots and sensor
// entries lead to a component in the document. An address without one gets a placeholder appended
// to doc.comps, of the actuator kind for a target and the sensor kind for a sensor entry. The
// target pass also deletes thermostat connections that the receiver's sensor table lacks, and
// refreshes the affected room when one end is a room manager. Targets come before sensors within a
// component, and the views are redrawn once at the end.
constexpr int kUnknownActuator = 37;  // "unbekannt (A)"
constexpr int kUnknownSensor = 36;    // "unbekannt (S)"
constexpr std::uint32_t kFirstRoomSlot = 220;
constexpr std::uint32_t kLastRoomSlot = 249;
constexpr int kSlotsPerRoom = 5;

// The append may reallocate doc.comps, which is why the callers walk it by index. Their CComp
// references stay valid, because the vector holds pointers.
void AddPlaceholder(CZinkoDoc& doc, int type, std::uint32_t id) {
    doc.comps.push_back(std::make_unique<CComp>(doc.Services(), type, id, false, 0,
                                                std::array<std::int32_t, 3>{0, 0, 0}, -1));
}

// The room of the Divo-Zovavez whose thermostat slot went: named after the first sensor left on
// the room's data points, or back to its default.
void RefreshRoomSensor(CZinkoDoc& doc, CComp& rm, CComp& other, std::uint32_t slot) {
    // Slot 237 gives k = 17 / 5 = 3, so the loop below searches data points 235 to 239.
    const int k = static_cast<int>(slot - kFirstRoomSlot) / kSlotsPerRoom;
    const int number = kFirstRoomNumber + k;
    if (!InUse(rm, number)) {
        CComp* sensor = nullptr;
        for (int dp = static_cast<int>(kFirstRoomSlot) + kSlotsPerRoom * k;
             !sensor && dp < static_cast<int>(kFirstRoomSlot) + kSlotsPerRoom * (k + 1); ++dp) {
            std::uint32_t channel = 0;
            sensor = doc.FindCompById(rm.FindSensorOfDataPoint(dp, 0, channel));
        }
        if (sensor) {
            rm.roomManager.SetObjectName(number, sensor->GetName(), {});
            sensor->heizVentil.HeatingLinkField() |= CHeizVentil::kLinkedToRoomManager;
            sensor->SetBlocksPending(loadblocks::kParameters, 0);
        } else {
            rm.roomManager.SetDefaultName(number);
            // The room list may be shorter than the slot range allows, so the index is checked
            // first.
            if (static_cast<std::size_t>(k) < rm.roomManager.rooms.size())
                rm.roomManager.rooms[static_cast<std::size_t>(k)]->heatingValve = 0;
        }
    }
    other.heizVentil.HeatingLinkField() &= ~CHeizVentil::kLinkedToRoomManager;
    rm.roomManager.SetObjectChanged(number);
    rm.SetBlocksPending(loadblocks::kParameters, 0);
    other.SetBlocksPending(loadblocks::kParameters, 0);
}

// A thermostat connection the receiver does not know (its sensor table is read) is gone.
void ResolveTargets(CZinkoDoc& doc, CComp& x) {
    for (std::size_t s = 0; s < x.targetEntries.size(); ++s) {
        const CTargetEntry& slot = *x.targetEntries[s];
        if ((slot.Flags & 0xFF) >= CTargetEntry::kFlagEmpty || slot.AdressTarget == 0) continue;
        CComp* t = doc.FindCompById(slot.AdressTarget);
        // The placeholder carries the missing id, so a later slot with the same target finds it
        // and adds no second one.
        if (!t) {
            AddPlaceholder(doc, kUnknownActuator, slot.AdressTarget);
            continue;
        }
        const auto channel = static_cast<std::uint32_t>(s);
        // Without the receiver's sensor table a missing entry proves nothing, so the connection
        // stays. It also stays when neither end is a radiator thermostat.
        if (!t->IsBlockRead(loadblocks::kSensorTable, false) ||
            t->FindSensorEntry(&x, channel, 255) >= 0 ||
            (x.type != devicetypes::kRadiatorThermostat &&
             t->type != devicetypes::kRadiatorThermostat)) {
            continue;
        }
        DeleteConnection(doc, &x, channel, t, slot.ChannelTarget);
        CComp* rm = devicetypes::IsRoomManagerType(x.type)    ? &x
                    : devicetypes::IsRoomManagerType(t->type) ? t
                                                              : nullptr;
        if (rm && channel >= kFirstRoomSlot && channel <= kLastRoomSlot)
            RefreshRoomSensor(doc, *rm, rm == &x ? *t : x, channel);
    }
}

// Missing ids are gathered first and kept unique, so several entries naming one absent sensor
// yield a single placeholder.
void ResolveSensors(CZinkoDoc& doc, const CComp& x) {
    std::vector<std::uint32_t> missing;
    for (const auto& e : x.sensorEntries) {
        if (e->Adress != 0 && !doc.FindCompById(e->Adress) &&
            std::find(missing.begin(), missing.end(), e->Adress) == missing.end()) {
            missing.push_back(e->Adress);
        }
    }
    for (std::uint32_t id : missing) AddPlaceholder(doc, kUnknownSensor, id);
}

}  // namespace

void ResolveDeviceLinks(CZinkoDoc& doc) {
    // Placeholders are appended while the walk goes on; they hold no tables.
    for (std::size_t i = 0; i < doc.comps.size(); ++i) {
        CComp& x = *doc.comps[i];
        if (x.HasTargetTable()) ResolveTargets(doc, x);
        if (x.HasSensorTable()) ResolveSensors(doc, x);
    }
    UiOf(doc.Services()).RedrawViews();
}

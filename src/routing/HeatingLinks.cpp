/*
 * Recomputes what heating actuators and the devices feeding them record about each other, once a
 * link between them has changed. UpdateHeatingActuatorLinks sends each end of the link to the part
 * that fits its type. The flags are derived afresh from the sensor entries found in the project,
 * not from the change itself, so those entries must already be added or removed when it runs.
 * Refreshing an actuator also refreshes the rooms of the room managers that feed it.
 */
#include "routing/HeatingLinks.h"

#include <algorithm>

#include "model/DeviceTypes.h"
#include "model/LoadBlocks.h"
#include "model/ZinkoDoc.h"
#include "routing/LinkState.h"
#include "routing/RouteKinds.h"

namespace {

bool IsRoomController(int type) {
    return type == 5 || type == 51;
}

bool IsRoomNumber(std::uint32_t number) {
    return number >= kFirstRoomNumber && number <= kLastRoomNumber;
}

// Whether any heating actuator of the project names the sender in its sensor table.
bool FeedsAHeatingActuator(const CZinkoDoc& doc, const CComp& sender) {
    return std::any_of(doc.comps.begin(), doc.comps.end(), [&](const auto& comp) {
        return comp->type == devicetypes::kHeatingActuator &&
               std::any_of(comp->sensorEntries.begin(), comp->sensorEntries.end(),
                           [&](const auto& e) { return e->Adress == sender.id; });
    });
}

void ClearRoomControllerLink(CComp& sender) {
    // A type other than 5 ends up in rcFeuchte, so the caller has to test IsRoomController first.
    std::int32_t& mode = sender.type == 5 ? sender.raumcontroller.heatingActuatorMode
                                          : sender.rcFeuchte.heatingActuatorMode;
    mode = 0;
    sender.SetBlocksPending(loadblocks::kParameters, 0);
}

// The heating actuator's three records of who feeds it.
void RefreshFeedingKinds(CZinkoDoc& doc, CComp& actuator) {
    bool roomController = false;
    bool roomManager = false;
    bool central = false;
    for (const auto& e : actuator.sensorEntries) {
        CComp* sender = doc.FindCompById(e->Adress);
        if (!sender) continue;
        roomController = roomController || IsRoomController(sender->type);
        central = central || IsCentralUnitKind(sender->type);
        if (devicetypes::IsRoomManagerType(sender->type)) {
            roomManager = true;
            // Channel 82, for example, means room 82 - 80 = 2; a channel outside 80 to 85
            // refreshes no room.
            if (IsRoomNumber(e->ChannelSensor))
                RefreshRoomHeatingFlags(doc, *sender,
                                        static_cast<int>(e->ChannelSensor) - kFirstRoomNumber);
        }
    }
    CHeizungsaktor& data = actuator.heizungsaktor;
    data.assignedRcRcf = roomController ? 1 : 0;
    data.assignedRm = roomManager ? 1 : 0;
    data.assignedHm = central ? 1 : 0;
    if (!central) actuator.SetBlocksPending(loadblocks::kParameters, 0);
}

}  // namespace

void RefreshRoomHeatingFlags(CZinkoDoc& doc, CComp& roomManager, int room) {
    if (room < 0 || static_cast<std::size_t>(room) >= roomManager.roomManager.rooms.size()) return;
    CRMRaum& r = *roomManager.roomManager.rooms[static_cast<std::size_t>(room)];
    const auto number = static_cast<std::uint32_t>(kFirstRoomNumber + room);
    bool any = false;
    // Both start true, and one fed actuator without the setting turns them off: values 1 and 0
    // give false. With no actuator at all they would stay true, which is why the results below
    // also ask for `any`.
    bool allActual = true;
    bool allSetpoint = true;
    for (const auto& comp : doc.comps) {
        if (comp->type != devicetypes::kHeatingActuator) continue;
        const bool fed =
            std::any_of(comp->sensorEntries.begin(), comp->sensorEntries.end(), [&](const auto& e) {
                return e->Adress == roomManager.id && e->ChannelSensor == number;
            });
        if (!fed) continue;
        any = true;
        allActual = allActual && comp->heizungsaktor.useAssignedActualTemp != 0;
        allSetpoint = allSetpoint && comp->heizungsaktor.setpointSource != 0;
    }
    const std::int32_t heating = any ? 1 : 0;
    const std::int32_t actual = any && allActual ? 1 : 0;
    const std::int32_t setpoint = any && allSetpoint ? 1 : 0;
    // With no actuator left, the two external flags keep their last values and do not count as a
    // change.
    const bool changed =
        r.heatingActuator != heating ||
        (any && (r.externalActualValue != actual || r.externalSetPoint != setpoint));
    r.heatingActuator = heating;
    if (any) {
        r.externalActualValue = actual;
        r.externalSetPoint = setpoint;
    }
    if (changed) roomManager.roomManager.SetObjectChanged(static_cast<int>(number));
}

void UpdateHeatingActuatorLinks(CZinkoDoc& doc, CComp* sender, std::uint32_t senderChannel,
                                CComp* receiver, std::uint32_t receiverValue) {
    // After a deletion the actuator no longer names the room manager, so RefreshFeedingKinds would
    // not come across it; its room is refreshed from the sender's side here.
    if (receiver && sender && receiver->type == devicetypes::kHeatingActuator &&
        devicetypes::IsRoomManagerType(sender->type) && IsRoomNumber(senderChannel)) {
        RefreshRoomHeatingFlags(doc, *sender, static_cast<int>(senderChannel) - kFirstRoomNumber);
    }
    if (receiver && devicetypes::IsRoomManagerType(receiver->type) && IsRoomNumber(receiverValue))
        RefreshRoomHeatingFlags(doc, *receiver, static_cast<int>(receiverValue) - kFirstRoomNumber);
    // One heating actuator that still names the controller is enough to keep its mode.
    if (sender && IsRoomController(sender->type) && !FeedsAHeatingActuator(doc, *sender))
        ClearRoomControllerLink(*sender);
    if (receiver && receiver->type == devicetypes::kHeatingActuator)
        RefreshFeedingKinds(doc, *receiver);
}

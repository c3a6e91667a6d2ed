/*
 * Sorts devices into kinds by type number and, from flags, aux27 and free table entries, tells
 * which can pass telegrams on. The small tests build on one another: the sender and receiver tests
 * join the data-point and room-manager kinds, and CanRoute adds a check for room to what
 * RoutesWithRoom asks.
 */
#include "routing/RouteKinds.h"

#include "model/Comp.h"
#include "model/DeviceTypes.h"
#include "roommanager/RoomManagerObjects.h"

namespace {
constexpr int kFreeRadioEntries = 1;
constexpr int kFreeAnyEntries = 2;
}  // namespace

bool IsDataPointDevice(int type) {
    switch (type) {
        case 22:
        case 28:
        case 59:
        case 60:
        case 63:
        case 69:
        case 70:
            return true;
        default:
            return false;
    }
}

bool IsRoomManagerKind(int type) {
    return devicetypes::IsRoomManagerType(type);
}

bool IsCentralUnitKind(int type) {
    return type == 22 || type == 28 || type == 63 || type == 70;
}

bool IsInterfaceLikeSender(const CComp& sensor, std::uint32_t channel) {
    // For a room manager the number sent decides, not the type alone; for other senders the
    // channel plays no part.
    if (IsRoomManagerKind(sensor.type))
        return IsRoomManagerSendingNumber(static_cast<int>(channel));
    return IsDataPointDevice(sensor.type);
}

bool IsInterfaceLikeReceiver(int type) {
    return IsDataPointDevice(type) || IsRoomManagerKind(type);
}

bool IsRemoteWithoutPathSearch(int type) {
    return type == 21 || type == 48 || type == 49 || type == 50 || type == 56;
}

bool IsLanRoutingEci(const CComp& comp) {
    return comp.type == 70 && (comp.ethernetCI.flags & CEthernetCI::kFlagRoutingAllowed) != 0;
}

bool IsAreaEci(const CComp& comp) {
    return comp.type == 70 && (comp.ethernetCI.flags & CEthernetCI::kFlagEthernetNode) != 0;
}

bool CanRoute(const CComp& comp) {
    if (!comp.HasRoutingTable()) return false;
    // When the radio entries leave no room beyond the reserve, a LAN-routing interface may still
    // pass the second test below.
    if (comp.aux27 != 0 && comp.GetFreeRoutingEntries(kFreeRadioEntries, kRoutingReserve) > 0)
        return true;
    return IsLanRoutingEci(comp) &&
           comp.GetFreeRoutingEntries(kFreeAnyEntries, kRoutingReserve) > 0;
}

bool RoutesWithRoom(const CComp& comp) {
    return comp.HasRoutingTable() && (comp.aux27 != 0 || IsLanRoutingEci(comp));
}

bool IsRealComp(const CComp* comp) {
    // A null pointer counts as missing too.
    return comp && !comp->IsSpecialKind32To40();
}

#pragma once
// The device kinds the route calculation tells apart, and the test of a device that can pass
// telegrams on.

#include <cstdint>
#include <initializer_list>

class CComp;

// Senders that reach a receiver like a central unit (gateways, interfaces, the Divo-Zovavez for
// the object numbers it sends).
bool IsInterfaceLikeSender(const CComp& sensor, std::uint32_t channel);
bool IsInterfaceLikeReceiver(int type);
// Devices that address their partners by data-point numbers (gateways, interfaces, the
// actor-sensor combination, the generic device, the Celvana router).
bool IsDataPointDevice(int type);
// Whether the device type is one of the listed ones.
inline bool IsTypeOneOf(int type, std::initializer_list<int> types) {
    for (int t : types) {
        if (t == type) return true;
    }
    return false;
}
// The Divo-Zovavez (both generations).
bool IsRoomManagerKind(int type);
// The central units that feed heating actuators and take data points 1..99: Zevi Vavadur,
// communication interface, Redir Irorodavev, Ethernet CI.
bool IsCentralUnitKind(int type);
// Remote controls that send without a path search.
bool IsRemoteWithoutPathSearch(int type);
// An Ethernet interface that routes over the LAN / that serves as its area's interface.
bool IsLanRoutingEci(const CComp& comp);
bool IsAreaEci(const CComp& comp);
// The routing entries a router keeps free.
inline constexpr int kRoutingReserve = 2;
// A router with room for another radio entry (or a LAN-routing interface with room for a LAN
// entry), keeping the reserve free.
bool CanRoute(const CComp& comp);
// A device that routes whenever its table has room: every device that CanRoute accepts is one.
bool RoutesWithRoom(const CComp& comp);
// Any of the devices that sensor entries and targets may name, except the placeholders of devices
// a read-in could not recognise: those count as missing.
bool IsRealComp(const CComp* comp);

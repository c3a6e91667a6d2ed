#pragma once
// The settings of a component that depend on its device kind, copied onto another component when
// a device takes over the configuration of another (replacement, virtual devices).

class CComp;
class CRoomManager;

// The device-type settings that travel from source to destination by the destination's type.
void CopyTypeSettings(const CComp& source, CComp& destination);
// The Divo-Zovavez settings copy of CopyTypeSettings (Bluetooth/SMS parts never travel).
void CopyRoomManagerSettings(const CRoomManager& source, CRoomManager& destination);

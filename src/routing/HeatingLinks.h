#pragma once
// The links between heating actuators and the devices that feed them: a room controller's
// heating-actuator mode, a Divo-Zovavez room's heating flags and the heating actuator's record of
// its feeding kinds. Brought up to date after a connection is made or deleted.

#include <cstdint>

class CComp;
class CZinkoDoc;

// sender or receiver may be null (then only the other side's part runs).
void UpdateHeatingActuatorLinks(CZinkoDoc& doc, CComp* sender, std::uint32_t senderChannel,
                                CComp* receiver, std::uint32_t receiverValue);

// Recomputes the heating flags of room k of the Divo-Zovavez from the heating actuators that
// receive the room's object number.
void RefreshRoomHeatingFlags(CZinkoDoc& doc, CComp& roomManager, int room);

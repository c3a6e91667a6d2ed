#pragma once
// "Löschen" of one connection line on the plan: refused while a Divo-Zovavez function uses the
// object at either end; otherwise the connection goes (with the Divo-Zovavez's energy overview
// forgetting an input that lost its feed) and the heating links follow.

#include <cstdint>

class CComp;
class CZinkoDoc;

// Whether a Divo-Zovavez at either end uses the connected object in one of its functions (logic
// link, scene, security, ...): the sender's object `channel`, the receiver's object `dataPoint`.
bool IsConnectionUsedByRoomManager(const CComp& sensor, std::uint32_t channel,
                                   const CComp& actuator, std::uint32_t dataPoint);

// Deletes the connection of the sensor channel into the actuator's data point; false, after the
// refusal was told, when a Divo-Zovavez function uses it.
bool DeletePlanConnection(CZinkoDoc& doc, CComp& sensor, std::uint32_t channel, CComp& actuator,
                          std::uint32_t dataPoint);

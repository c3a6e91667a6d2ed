#pragma once
// The connections' upkeep on the document: deleting a connection or a component, recalculating
// the connections of a component, of a router or of the whole project, clearing routing tables,
// the failure text of a recalculation, and matching read-in devices with the project's ones.

#include <cstdint>
#include <string>

class CComp;
class CZinkoDoc;

// The area recalculation's removal of a sensor channel: its routing entries go everywhere so
// that the recalculation finds them anew; the sensor entries (the connections) stay.
void RemoveSensorEntriesEverywhere(CZinkoDoc& doc, std::uint32_t sensorId,
                                   std::int32_t sensorChannel, std::int32_t kind,
                                   std::int32_t targetValue);
void ClearRouteFailureText(CZinkoDoc& doc);
bool RecalcAllConnections(CZinkoDoc& doc);
void ShowRouteFailures(CZinkoDoc& doc);
void DeleteConnection(CZinkoDoc& doc, CComp* sensor, std::uint32_t channel, CComp* actuator,
                      std::uint32_t actuatorChannel);
int RemoveManualRoute(CZinkoDoc& doc, std::uint32_t sensorId, std::uint32_t channel,
                      std::uint32_t actuatorId, std::uint32_t actuatorChannel);
// Takes the component out of every connection; dryRun only reports what that would touch.
int RecalcConnectionsOf(CZinkoDoc& doc, CComp* comp, bool alsoInOthers, bool dryRun,
                        bool keepNeighbours);
// Recalculates the connections routed through the router (mode 1: radio entries only, 2: LAN
// entries only, else all); the number of routing entries removed, -1 without routing table.
int RecalcConnectionsVia(CZinkoDoc& doc, CComp* router, int mode);
// "Alle Verbindungen neu berechnen...".
void RecalcAllConnectionsCommand(CZinkoDoc& doc);
// "Alle Routingtabellen löschen": the automatic routing entries go, then an undo copy.
void DeleteAutomaticRoutingTables(CZinkoDoc& doc);
void DeleteAutomaticRoutingEntries(CZinkoDoc& doc);
// Every sensor entry that is not manually routed loses its computed mark.
void ClearCalculatedFlags(CZinkoDoc& doc);
std::string ListFullRouters(const CZinkoDoc& doc);
// Adds the line "* sensor => receiver" (with the reason for bit 4) to the failure text.
void AddRouteFailure(CZinkoDoc& doc, const CComp& sensor, const CComp& receiver, int result);
int CountConnectionEntries(const CZinkoDoc& doc, std::uint32_t a, std::uint32_t channelA,
                           std::uint32_t b, std::uint32_t channelB, bool bothWays);
void ClassifyRoomManagerOutput(CZinkoDoc& doc, CComp& roomManager, int number, bool ask);
// Removes the component from the project and destroys it; false when it is not there.
bool DeleteComp(CZinkoDoc& doc, CComp* comp);
// After devices were read in or added: target slots and sensor entries matched with the
// project's components.
void ResolveDeviceLinks(CZinkoDoc& doc);

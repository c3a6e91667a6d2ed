#pragma once
// The route search and entering a connection: a sensor channel's connection is calculated, its
// receivers grouped, the ways found and the target, routing and sensor tables written.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CComp;
class CGroup;
class CLevel;
class CNeighbourEntry;
class CWay;
class CZinkoDoc;

// Calculates the connection of the sensor channel and writes the target, routing and sensor
// tables; 0 or the result bits. newEntry: the actuator first gets a sensor entry.
int CalculateConnection(CZinkoDoc& doc, CComp* sensor, std::uint32_t channel, CComp* actuator,
                        std::uint32_t actuatorChannel, bool newEntry);
int CalculateSensorChannel(CZinkoDoc& doc, CComp* sensor, std::uint32_t channel, CComp* actuator,
                           std::uint32_t actuatorChannel, bool newEntry);
// The best way from source to target within the hop limit, or null. Every way starts with
// `firstHop` when given; `group` restricts the hops to its receivers.
std::unique_ptr<CWay> SearchWay(CZinkoDoc& doc, CComp* source, std::uint32_t sourceChannel,
                                CComp* target, std::uint32_t targetChannel,
                                const CNeighbourEntry* firstHop, const CGroup* group);
// False when a router had no room.
bool EnterRoutedConnection(CZinkoDoc& doc, const CWay& way, CComp* sensor, std::uint32_t channel,
                           CComp* actuator, std::uint32_t actuatorChannel, bool severalGroups);
// mode 1 collects the receivers, 2 marks them as a group, 3 collects without marking.
bool MarkGroupEntries(CZinkoDoc& doc, int mode, CGroup& group, bool severalGroups);
bool FindGroupMaster(CZinkoDoc& doc, CGroup& group, const CNeighbourEntry* firstHop);
// Moves the receivers that cannot be served with the master into `rest`; returns how many
// the group cannot serve (all of them when no master is found).
std::size_t SplitGroup(CZinkoDoc& doc, CGroup& group, CGroup& rest);
// Removes the routing entries of the sensor channel (to that target; 0: any) everywhere.
int RemoveRoutingEntriesEverywhere(CZinkoDoc& doc, std::uint32_t sensorId, std::uint32_t channel,
                                   std::uint32_t targetId, std::uint32_t targetChannel);
void ClearLinkOverrides(CZinkoDoc& doc);
void SeparateAreas(CZinkoDoc& doc, const std::vector<CLevel*>& areas);
// The component with the id; during a calculation from an index built for it.
CComp* RouteComp(const CZinkoDoc& doc, std::uint32_t id);

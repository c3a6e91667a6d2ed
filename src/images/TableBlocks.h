#pragma once
// The sensor, target, routing and neighbour tables of the parameter image. Each loop stops at the
// count the device type fixes and at the end of the image, whatever the component's tables or
// its target-slot count say (those come from files and devices).

#include <cstdint>

class CComp;
struct ProgramState;

// The largest start time ("BZ") and end time ("EZ") of a function slot the sensor table keeps as
// it is; the start time shares its byte with flags on some devices.
std::int32_t LargestSlotTime(const CComp& comp, int slot);
std::int32_t LargestSlotEndTime(const CComp& comp);

// The fields of a sensor entry beyond its head (sender, channels, flags).
enum class SensorSlotField { Function, StartTime, EndTime, DimPreset, DimSpeed, FurtherDimming };
// The values of the field (of the function slot `slot`) that the device's sensor table keeps as
// they are; empty (lowest above highest) where the device's entry has no place for the field: a
// short entry keeps no slots, only dimming and analog actuators keep a preset and a speed, only
// those with the time flags the further-dimming flag, and a blind reads an end time of 0 as its
// default.
struct SlotFieldRange {
    std::int64_t lowest;
    std::int64_t highest;
    bool Empty() const { return lowest > highest; }
};
SlotFieldRange SensorFieldKept(const CComp& comp, SensorSlotField field, int slot);

// Build steps, in the order the builder runs them; each checks its own block bit (under the
// loading mode of `state`).
void BuildSensorTable(ProgramState& state, CComp& comp);
// The bytes of the sensor table a load writes: the entries and the empty slot that ends them (the
// whole table when it is full).
int SensorTableWrittenLength(const CComp& comp);
void BuildRoutingTable(ProgramState& state, CComp& comp);
void BuildTargetTable(ProgramState& state, CComp& comp);
// A load's rule (ApplyLoadRules), not a build step: empties every target slot marked for removal
// (flag 0x80) and marks the target table pending, whatever the pending mask says.
void RemoveDeletedTargets(CComp& comp);

void DecodeSensorTable(CComp& comp);
void DecodeRoutingTable(CComp& comp);
void DecodeTargetTable(CComp& comp);
void DecodeNeighbourList(CComp& comp);

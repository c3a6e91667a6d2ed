#pragma once
// What links leave on a device: whether one of its data points is in use, the memory block that a
// changed link marks for loading, and the Divo-Zovavez's room objects that links name.

#include <cstdint>

#include "model/Comp.h"
#include "model/LoadBlocks.h"

// A data point is in use while a sensor entry or a target slot names it.
inline constexpr int kInUse = CComp::kUseSensorEntries | CComp::kUseTargetSlots;

inline bool InUse(const CComp& comp, int dataPoint) {
    return comp.IsDataPointInUse(dataPoint, kInUse, false);
}

// The object numbers of the Divo-Zovavez's rooms.
inline constexpr int kFirstRoomNumber = 80;
inline constexpr int kLastRoomNumber = 85;

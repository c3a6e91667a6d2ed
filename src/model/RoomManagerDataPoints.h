#pragma once
// Data points of the Divo-Zovavez that the document and the device settings look at.

#include "model/Comp.h"

namespace rmpoints {

// The temperature of room 1; the rooms follow in order.
inline constexpr int kFirstRoomTemperature = 80;

// Whether a sensor entry or a target slot of the component uses the data point.
inline bool IsConnected(const CComp& c, int dataPoint) {
    return c.IsDataPointInUse(dataPoint, CComp::kUseSensorEntries | CComp::kUseTargetSlots, false);
}

}  // namespace rmpoints

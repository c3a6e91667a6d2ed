#pragma once
// Connecting two devices: the line the user draws from one icon to another becomes one sensor
// entry of the receiver and one target of the sender, after the channel choice and the rules of
// the device kinds. Every refusal is told and changes nothing; a cancelled menu or dialog ends
// the operation silently.

#include <cstdint>

class CComp;
class CZinkoDoc;

// Results of ConnectDevices.
inline constexpr int kConnectEntered = 1;   // entered, or its route failure reported
inline constexpr int kConnectChecked = 0;   // every test passed (checkOnly)
inline constexpr int kConnectRefused = -1;  // refused or cancelled

// first and second in the order of the gesture; their channels are on entry the half of the
// icon the gesture hit (0 or 1) and afterwards the channel or data point each device ended up
// with.
int ConnectDevices(CZinkoDoc& doc, CComp& first, int& firstChannel, CComp& second,
                   int& secondChannel, bool checkOnly);

// Enters one further data point of a connection (the energy sensor's extra values, the reverse
// direction of a status): false when the receiver has no room for another sensor entry.
bool ConnectExtraDataPoint(CZinkoDoc& doc, CComp& sender, std::uint32_t channel, CComp& receiver,
                           std::uint32_t dataPoint);

// "Neu berechnen" of one connection: its routing goes and is calculated again; the result is
// told. True when the calculation succeeded.
bool RecalcConnection(CZinkoDoc& doc, CComp& sender, std::uint32_t channel, CComp& receiver,
                      std::uint32_t dataPoint);

#pragma once
// The Ethernet-interface lists the devices hold: the LAN-Routing setting applied to the
// interfaces, a device's list merged into the project's, the comparison and the network test.

#include <cstdint>
#include <vector>

class CComp;
class CZinkoDoc;

// Brings every interface's address type in line with the "LAN-Routing" setting (the changed
// ones must be loaded again) and the list with it. True when an interface changed.
bool ApplyLanRoutingToEcis(CZinkoDoc& doc);
// Takes in the list read from an interface: -1 for a missing, short or corrupted image, 0 for
// a header without records; else newer and unknown entries are taken over (unknown
// interfaces join the project) and the result is 1 (the list now equals the device's), 2 (it
// changed otherwise and got a new time stamp), 0 (nothing changed, both equal) or 3
// (nothing changed, they differ).
int MergeDeviceEciList(CZinkoDoc& doc, const std::vector<std::uint8_t>& image);
// Tells how many interfaces a version change reset to their basic state, and forgets it.
void ShowEciVersionMessage(CZinkoDoc& doc);
// Reads the head of the list in the interface; true when it equals the project list's.
bool CompareDeviceEciList(CZinkoDoc& doc, CComp& comp);
// The network test of an interface, refused unless both lists are valid and equal.
void StartNetworkTest(CZinkoDoc& doc, CComp& comp);

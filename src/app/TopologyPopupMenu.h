#pragma once
// "Topologie zuordnen": the area tree as a nested popup. An entry's number packs the area path
// and the depth: ((third * 256 + second) * 256 + first) * 256 + depth + 99, so its low byte is
// 99 (no area) to 102 (depth 3) and the upper bytes carry the area numbers.

#include <cstdint>

class CComp;
class CLevel;
class PopupMenu;

// Adds the popup for the tree below the root; the entry of the component's own area (the root
// for a component without one) becomes the default. No component: no default.
void AddAreaSubmenu(PopupMenu& menu, const CLevel& root, const CComp* comp);

// Whether the low byte of the chosen number is one of the area entries.
bool IsAreaCommand(int value);

// Sets the component's area numbers from the chosen number and marks them for loading; false
// for a number that is no area entry.
bool ApplyAreaCommand(CComp& comp, int value);

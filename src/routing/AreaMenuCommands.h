#pragma once
// The menu of an area in the area-tree bar: copying and pasting the area's devices, inserting
// virtual devices into it, loading or re-reading every device of it, and choosing which of its
// Ethernet interfaces are communication nodes. The entries and what they do; the window only
// shows them.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "model/PlanDecorations.h"

class CComp;
class CLevel;
class CZinkoDoc;

enum AreaMenuCommand : int {
    kAreaCopyDevices = 1,
    kAreaPasteDevices,
    kAreaInsertVirtualDevices,
    kAreaLoadChanges,
    kAreaLoadAll,
    kAreaLoadBasicSettings,
    kAreaReadReception,
    kAreaAllEciNodes,
    kAreaNoEciNodes,
    kAreaEciNodeFirst = 100,  // + the interface's index among the area's interfaces
};

struct AreaMenuEntry {
    AreaMenuEntry() = default;  // a separator
    AreaMenuEntry(int entryCommand, std::string entryText, bool isEnabled = true,
                  bool isChecked = false)
        : command(entryCommand),
          text(std::move(entryText)),
          enabled(isEnabled),
          checked(isChecked) {}

    int command = 0;  // 0: a separator, or the title of a submenu
    std::string text;
    bool enabled = true;
    bool checked = false;
    std::vector<AreaMenuEntry> submenu;
};

// The node's devices with those of its sub-areas, in project order.
std::vector<CComp*> AreaDevices(const CLevel& node);
// Its Ethernet interfaces that may route over the LAN.
std::vector<CComp*> AreaRoutingEcis(const CLevel& node);

std::vector<AreaMenuEntry> BuildAreaMenu(const CZinkoDoc& doc, const CLevel& node,
                                         bool gatewayOpen);

// The plan rectangle of a device's icon at full size (the copy buffer keeps their union).
using IconRectOf = std::function<PlanRect(const CComp&)>;

// Carries out the chosen entry of the node's menu.
void RunAreaMenuCommand(CZinkoDoc& doc, CLevel& node, int command, const IconRectOf& iconRect);

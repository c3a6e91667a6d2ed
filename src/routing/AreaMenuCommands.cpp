/*
 * Builds the menu of an area and carries out the command picked from it. Both steps gather the
 * area's devices and interfaces afresh from the node; the command for a single interface carries
 * just a list position, so it names the right one only while the tree stays unchanged between
 * them. The load and reception commands transfer nothing themselves: they fill the document's
 * selection and set a deferred request. Changing a communication node asks the user first, then
 * marks the document modified and recalculates routes.
 */
#include "routing/AreaMenuCommands.h"

#include <algorithm>

#include "model/Comp.h"
#include "model/DeviceInfoTexts.h"
#include "model/DeviceTypes.h"
#include "model/EthernetCI.h"
#include "model/LoadBlocks.h"
#include "model/LongOperations.h"
#include "model/Topology.h"
#include "model/UndoHistory.h"
#include "model/ZinkoDoc.h"
#include "platform/Ui.h"
#include "routing/AreaRouteRecalc.h"
#include "routing/ConnectionUpkeep.h"
#include "routing/DeviceTransfer.h"

namespace {

constexpr int kDisplayRemote = 50;

bool IsEciNode(const CComp& eci) {
    return (eci.ethernetCI.flags & CEthernetCI::kFlagEthernetNode) != 0;
}

bool HasAreaName(const CLevel& node) {
    const AreaTreeOwner* owner = node.ownerDocument;
    const CAreaMap* map = owner ? owner->AreaMapOfDepth(node.depth) : nullptr;
    // The range is checked before the cast, so a negative or too large key counts as unnamed
    // instead of being cast to some other key. A node without an owner or a map is unnamed as
    // well.
    return map && node.areaKey >= 0 && node.areaKey <= 0xFFFF &&
           map->Lookup(static_cast<CAreaMap::Key>(node.areaKey));
}

void AddGroup(std::vector<AreaMenuEntry>& menu, std::vector<AreaMenuEntry> group) {
    // An empty group adds no separator either, so the menu neither starts nor ends with one,
    // whichever groups are left out.
    if (group.empty()) return;
    if (!menu.empty()) menu.push_back({});
    for (auto& entry : group) menu.push_back(std::move(entry));
}

std::vector<AreaMenuEntry> EciEntries(const CLevel& node, const std::vector<CComp*>& ecis) {
    std::vector<AreaMenuEntry> entries;
    // An empty result makes AddGroup drop the whole group. The node of depth 0 and areas without a
    // name stop after the two entries for all interfaces and get no submenu.
    if (ecis.empty()) return entries;
    entries.push_back({kAreaAllEciNodes, "Alle ECIs als Ethernet Kommunikationsknoten"});
    entries.push_back({kAreaNoEciNodes, "Kein ECI als Ethernet Kommunikationsknoten"});
    if (node.depth == 0 || !HasAreaName(node)) return entries;
    AreaMenuEntry submenu{0, "Ethernet Kommunikationsknoten"};
    for (std::size_t i = 0; i < ecis.size(); ++i) {
        // The third interface gets command 100 + 2 = 102; RunAreaMenuCommand subtracts the 100
        // again to find its position. The check mark shows the present state of the flag.
        submenu.submenu.push_back({kAreaEciNodeFirst + static_cast<int>(i), ecis[i]->GetName(),
                                   true, IsEciNode(*ecis[i])});
    }
    entries.push_back({});
    entries.push_back(std::move(submenu));
    return entries;
}

bool AskRoutingChange(Ui& ui, const std::string& caption) {
    const int id = topology_text::kEciRoutingQuestion;
    return ui.CaptionedMessageBox(caption, id, LoadString(id), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void SetEciNode(CComp& eci, bool on) {
    if (on) {
        eci.ethernetCI.flags |= CEthernetCI::kFlagEthernetNode;
    } else {
        eci.ethernetCI.flags &= ~CEthernetCI::kFlagEthernetNode;
    }
    // The flag belongs to the device's parameters, so that block becomes pending and "load
    // changes" will pick the interface up.
    eci.pendingMask |= loadblocks::kParameters;
    eci.UpdateIconIndex();
}

// "Alle ECIs ..." / "Kein ECI ...": only when some interface changes, and the user agrees.
void SetAllEciNodes(CZinkoDoc& doc, CLevel& node, bool on) {
    const std::vector<CComp*> ecis = AreaRoutingEcis(node);
    const bool change =
        std::any_of(ecis.begin(), ecis.end(), [on](const CComp* c) { return IsEciNode(*c) != on; });
    if (!change || !AskRoutingChange(UiOf(doc.Services()), node.GetCaption(true))) return;
    for (CComp* eci : ecis) SetEciNode(*eci, on);
    doc.SetModifiedFlag();
    // Runs after all flags are set, so the routes are found once, for the final set of nodes.
    // Across areas means that the routes leaving the area or coming in from outside are removed
    // first.
    RecalcAreaRoutes(doc, node, true);
}

void ToggleEciNode(CZinkoDoc& doc, CLevel& node, std::size_t index) {
    const std::vector<CComp*> ecis = AreaRoutingEcis(node);
    if (index >= ecis.size()) return;
    CComp& eci = *ecis[index];
    if (!AskRoutingChange(UiOf(doc.Services()), eci.GetName())) return;
    // Must be read before the toggle: comparing it with the value afterwards tells whether the
    // area as a whole gained or lost its node.
    const bool areaWasNode = node.HasAreaEci();
    SetEciNode(eci, !IsEciNode(eci));
    doc.SetModifiedFlag();
    // When the area keeps its node, only the routes through this interface change.
    if (areaWasNode == node.HasAreaEci() && !IsEciNode(eci)) {
        RecalcConnectionsVia(doc, &eci, 2);
    } else {
        // Also reached when the interface was just switched on, even if the area had a node
        // before.
        RecalcAreaRoutes(doc, node, true);
    }
}

// The buffer keeps device ids, not copies of the devices. Without an icon function each device
// counts as the single point of its position. Icons at (10, 20, 42, 52) and (100, 5, 132, 37) give
// the union (10, 5, 132, 52) and the reference point (10, 5).
void CopyDevices(CZinkoDoc& doc, const std::vector<CComp*>& devices, const IconRectOf& iconRect) {
    PlanRect bounds;
    bool first = true;
    for (const CComp* comp : devices) {
        const PlanRect r =
            iconRect ? iconRect(*comp) : PlanRect{comp->x, comp->y, comp->x, comp->y};
        // The first rectangle is taken over whole, so the corners of a default rectangle never
        // enter the union.
        if (first) {
            bounds = r;
            first = false;
            continue;
        }
        bounds = {std::min(bounds.left, r.left), std::min(bounds.top, r.top),
                  std::max(bounds.right, r.right), std::max(bounds.bottom, r.bottom)};
    }
    doc.copyBuffer.ids.clear();
    for (const CComp* comp : devices) doc.copyBuffer.ids.push_back(comp->id);
    doc.copyBuffer.reference = {bounds.left, bounds.top};
    doc.copyBuffer.width = bounds.Width();
    doc.copyBuffer.height = bounds.Height();
}

// The devices become the load's selection; the next idle turn starts loading them.
void ArmAreaLoad(CZinkoDoc& doc, const std::vector<CComp*>& devices) {
    // With no devices the former selection and any request already set stay as they are.
    if (devices.empty()) return;
    doc.selection.assign(devices.begin(), devices.end());
    doc.singleTarget = devices.front();
    doc.deferredLoadRequest = 1;
    PushUndoSnapshot(doc.Services(), false);
}

void LoadBasicSettings(CZinkoDoc& doc, const std::vector<CComp*>& devices) {
    int consequences = 0;
    // This pass only collects the result bits of all devices, so the user is asked once for the
    // whole area. Declining leaves before any device is reset or any load is armed.
    for (CComp* comp : devices) consequences |= RecalcConnectionsOf(doc, comp, true, true, false);
    if ((consequences & (CZinkoDoc::kRecalcEndpoint | CZinkoDoc::kRecalcRouter)) &&
        !AskDeleteDevices(UiOf(doc.Services()), nullptr, consequences)) {
        return;
    }
    for (CComp* comp : devices) {
        if (RecalcConnectionsOf(doc, comp, true, false, false) & CZinkoDoc::kRecalcFailed)
            ShowRouteFailures(doc);
        comp->ResetDeviceData();
        // These two kinds hold further data of their own, which is reset in addition to the common
        // device data.
        if (devicetypes::IsRoomManagerType(comp->type)) comp->roomManager.Reset(doc.Codes());
        if (comp->type == kDisplayRemote) comp->fbDisplay.ResetToDefaults(doc.Codes());
    }
    doc.SetModifiedFlag();
    ArmAreaLoad(doc, devices);
}

void ReadReceptionQuality(CZinkoDoc& doc, const std::vector<CComp*>& devices) {
    doc.selection.assign(devices.begin(), devices.end());
    // Unlike ArmAreaLoad, a reading has no single target and takes no undo snapshot. The request
    // is a plain 1; the operation's kind says what is to be read.
    doc.singleTarget = nullptr;
    LongOperationState& operation = OperationState(doc.State());
    operation.kind = OperationKind::ReceptionQuality;
    operation.phase = OperationPhase::None;
    doc.deferredReadInRequest = 1;
}

}  // namespace

std::vector<CComp*> AreaDevices(const CLevel& node) {
    std::vector<CComp*> comps;
    node.CollectComps(comps, -1, true);
    return comps;
}

std::vector<CComp*> AreaRoutingEcis(const CLevel& node) {
    std::vector<CComp*> ecis;
    node.CollectComps(ecis, devicetypes::kEthernetCi, true);
    // Menu positions count only the interfaces left after this filter, so the menu and
    // ToggleEciNode must both take their list from here.
    std::erase_if(ecis, [](const CComp* c) {
        return (c->ethernetCI.flags & CEthernetCI::kFlagRoutingAllowed) == 0;
    });
    return ecis;
}

std::vector<AreaMenuEntry> BuildAreaMenu(const CZinkoDoc& doc, const CLevel& node,
                                         bool gatewayOpen) {
    const std::vector<CComp*> devices = AreaDevices(node);
    const bool area = node.depth != 0;
    // The node of depth 0 gets neither editing nor loading entries, at most those for the
    // interfaces.
    const bool withDevices = area && !devices.empty();
    std::vector<AreaMenuEntry> menu;
    std::vector<AreaMenuEntry> edit;
    if (withDevices) edit.push_back({kAreaCopyDevices, "Geräte kopieren"});
    if (area) {
        edit.push_back(
            {kAreaPasteDevices, "Kopierte Geräte einfügen", !doc.copyBuffer.ids.empty()});
        edit.push_back({kAreaInsertVirtualDevices, "Virtuelle Geräte einfügen..."});
    }
    AddGroup(menu, std::move(edit));
    if (withDevices) {
        // One device with a pending block is enough to enable loading the changes, provided the
        // gateway is open. Loading everything needs just the gateway.
        const bool pending = std::any_of(devices.begin(), devices.end(), [&doc](const CComp* c) {
            return c->IsBlockPending(doc.State(), loadblocks::kAll);
        });
        AddGroup(menu, {{kAreaLoadChanges, "Änderungen in alle Geräte dieses Bereichs laden",
                         pending && gatewayOpen},
                        {kAreaLoadAll, "Alle Geräte dieses Bereichs neu laden", gatewayOpen},
                        {kAreaLoadBasicSettings,
                         "Grundeinstellungen in alle Geräte dieses Bereichs laden", gatewayOpen}});
        AddGroup(menu, {{kAreaReadReception,
                         "Empfangsqualität innerhalb dieses Bereichs neu ermitteln", gatewayOpen}});
    }
    AddGroup(menu, EciEntries(node, AreaRoutingEcis(node)));
    return menu;
}

void RunAreaMenuCommand(CZinkoDoc& doc, CLevel& node, int command, const IconRectOf& iconRect) {
    const std::vector<CComp*> devices = AreaDevices(node);
    switch (command) {
        case kAreaCopyDevices:
            CopyDevices(doc, devices, iconRect);
            return;
        case kAreaPasteDevices:
            PasteCopiedDevices(doc, &node, nullptr);
            PushUndoSnapshot(doc.Services(), false);
            return;
        case kAreaInsertVirtualDevices:
            InsertDevices(doc, nullptr, 0, &node);
            return;
        case kAreaLoadChanges:
            ArmAreaLoad(doc, devices);
            return;
        case kAreaLoadAll:
            // Marking comes before arming. Without it this command would do the same as loading
            // the changes.
            for (CComp* comp : devices) comp->MarkAllForLoad();
            ArmAreaLoad(doc, devices);
            return;
        case kAreaLoadBasicSettings:
            LoadBasicSettings(doc, devices);
            return;
        case kAreaReadReception:
            ReadReceptionQuality(doc, devices);
            return;
        case kAreaAllEciNodes:
            SetAllEciNodes(doc, node, true);
            return;
        case kAreaNoEciNodes:
            SetAllEciNodes(doc, node, false);
            return;
        default:
            // Numbers below 100 without a case of their own do nothing. The upper end is checked
            // in ToggleEciNode against the current list.
            if (command >= kAreaEciNodeFirst)
                ToggleEciNode(doc, node, static_cast<std::size_t>(command - kAreaEciNodeFirst));
            return;
    }
}

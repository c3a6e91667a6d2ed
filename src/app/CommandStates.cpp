#include "app/CommandStates.h"

#include "app/CommandIds.h"

namespace {

CommandState Enabled(bool enabled) {
    CommandState state;
    state.enabled = enabled;
    return state;
}

CommandState Ticked(bool enabled, bool checked) {
    CommandState state = Enabled(enabled);
    state.checked = checked;
    return state;
}

CommandState Radio(bool enabled, bool checked) {
    CommandState state = Ticked(enabled, checked);
    state.radio = true;
    return state;
}

CommandState NeverAndRemoved() {
    CommandState state = Enabled(false);
    state.removed = true;
    return state;
}

// No mode that takes the plan's mouse for itself.
bool NoEditMode(const CommandContext& c) {
    return !c.modes.selection && !c.modes.groupFrame && !c.modes.manualRouting;
}

// The commands that talk to the devices.
std::optional<CommandState> GatewayCommand(int id, const CommandContext& c) {
    const bool free = c.gatewayOpen && !c.Busy() && NoEditMode(c) && !c.Picking();
    switch (id) {
        case cmd::kConnectGateway: return Enabled(!c.gatewayOpen);
        case cmd::kDisconnectGateway:
        case cmd::kGatewayReset: return Enabled(c.gatewayOpen && !c.Busy());
        case cmd::kReadIn: return Ticked(free, c.readIn && !c.receptionReadIn);
        case cmd::kReadReception:
            return Ticked(free && c.compCount >= 2, c.readIn && c.receptionReadIn);
        case cmd::kLoadChanges: return Ticked(free && c.blocksPending, c.load);
        case cmd::kRecord: return Enabled(!c.Busy() && NoEditMode(c));
        case cmd::kGatewaySoftwareUpdate: return Enabled(false);
        case cmd::kGlobalEciList: return Enabled(true);
        default: return std::nullopt;
    }
}

std::optional<CommandState> ProjectCommand(int id, const CommandContext& c) {
    const bool comps = c.compCount > 0;
    // Every command below that replaces or changes the project's content waits for the pick.
    const bool idle = !c.Busy() && !c.Picking();
    const bool notRouting = !c.modes.manualRouting;
    switch (id) {
        case cmd::kFileSave:
        case cmd::kFileSaveAs:
        case cmd::kAppAbout: return Enabled(!c.Busy());
        case cmd::kFileNew:
        case cmd::kFileOpen: return Enabled(idle);
        case cmd::kFilePrint:
        case cmd::kFilePrintPreview:
        case cmd::kFilePrintSetup:
        case cmd::kContextHelp: return Enabled(false);
        case cmd::kRecalcAll: return Enabled(comps && idle && NoEditMode(c));
        case cmd::kResetAllDevices:
            // Emptying the project's tables without resetting the devices would part them.
            return Enabled(comps && idle && NoEditMode(c) && !c.passwordWaiting && c.gatewayOpen);
        case cmd::kLoadAll:
        case cmd::kReplaceDevice:
            return Enabled(comps && idle && NoEditMode(c) && !c.passwordWaiting);
        case cmd::kDeleteAllTables:
        case cmd::kDeleteRoutingTables:
            return Enabled(notRouting && !c.passwordWaiting && !c.Picking());
        case cmd::kDefinePassword:
        case cmd::kRemovePassword: return Enabled(idle && NoEditMode(c));
        case cmd::kDeviceList:
        case cmd::kInsertFromProject: return Enabled(comps && idle);
        case cmd::kVirtualDevices: return Enabled(comps && idle && notRouting);
        case cmd::kOptions:
        case cmd::kDefineTopology:
        case cmd::kInsertPicture: return Enabled(idle && notRouting);
        case cmd::kOverview: return Enabled(comps && idle && notRouting);
        case cmd::kEditUndo: return Enabled(c.undoIndex > 0 && idle && notRouting);
        case cmd::kEditRedo: return Enabled(c.redoCount > 0 && idle && notRouting);
        case cmd::kAllHearEachOther:
        case cmd::kNobodyHears: return Enabled(idle);
        case cmd::kShowDelays: return Enabled(!c.Busy());
        default: return std::nullopt;
    }
}

std::optional<CommandState> ModeCommand(int id, const CommandContext& c) {
    const bool comps = c.compCount > 0;
    const bool idle = !c.Busy();
    const bool notRouting = !c.modes.manualRouting;
    const bool notPlacing = !c.modes.placement;
    switch (id) {
        case cmd::kConnectionMode:
            return Ticked(comps && idle && notRouting && c.viewFilter == kFilterAllConnections,
                          c.modes.connection && notPlacing);
        case cmd::kSelectionMode:
            return Ticked(idle && notRouting && (c.compCount > 1 || c.modes.selection),
                          c.modes.selection && notPlacing);
        // One pick at a time: while one waits, no other starts.
        case cmd::kInsertGroupFrame:
            return Ticked(idle && notRouting && notPlacing, c.modes.groupFrame && notPlacing);
        case cmd::kInsertNote:
            return Ticked(idle && notRouting && notPlacing && !c.modes.zoom50, c.modes.placement);
        case cmd::kManualRouting:
            return Enabled(c.manualRoutingAllowed && c.compCount > 1 && !c.Picking());
        case cmd::kRouterDisplay: return Ticked(comps && idle, c.modes.routerDisplay);
        case cmd::kZoom50: return Radio(true, c.modes.zoom50);
        case cmd::kZoom100: return Radio(true, !c.modes.zoom50);
        default: return std::nullopt;
    }
}

std::optional<CommandState> ViewCommand(int id, const CommandContext& c) {
    const bool comps = c.compCount > 0;
    const bool filterFree =
        comps && !c.readIn && !c.load && !c.modes.selection && !c.modes.groupFrame;
    switch (id) {
        case cmd::kShowNotes: return Ticked(c.notesExist && !c.modes.zoom50, c.notesVisible);
        case cmd::kShowPicture: return Ticked(c.pictureLoaded, c.pictureVisible);
        case cmd::kShowFrames: return Ticked(c.framesExist && !c.modes.groupFrame, c.framesVisible);
        case cmd::kFilterNone: return Radio(filterFree, c.viewFilter == kFilterNoConnections);
        case cmd::kFilterAll: return Radio(filterFree, c.viewFilter == kFilterAllConnections);
        case cmd::kFilterReception: return Radio(filterFree, c.viewFilter == kFilterReception);
        case cmd::kFilterUnchecked:
            return Radio(filterFree && c.uncomputedConnections, c.viewFilter == kFilterUncomputed);
        case cmd::kFilterBadReception:
            return Radio(comps && !c.Busy(), c.viewFilter == kFilterBadReception);
        case cmd::kFilterGoodRoutes:
        case cmd::kFilterBadRoutes: return NeverAndRemoved();
        default: return std::nullopt;
    }
}

}  // namespace

std::optional<CommandState> EvaluateCommandState(int id, const CommandContext& context) {
    for (auto rules : {GatewayCommand, ProjectCommand, ModeCommand, ViewCommand}) {
        if (auto state = rules(id, context)) return state;
    }
    return std::nullopt;
}

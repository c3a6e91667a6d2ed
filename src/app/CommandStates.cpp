/*
 * Works out how a command appears in the menu (enabled, ticked, radio mark or removed) from the
 * program state gathered in a CommandContext. EvaluateCommandState asks four rule functions in
 * turn; each answers for the ids in its switch and returns nullopt for others, which passes the
 * question on. The answer found is then narrowed by SituationAllows. The rules keep no state of
 * their own, so a fresh context is needed whenever the program's state has changed.
 */
#include "app/CommandStates.h"

#include "app/CommandIds.h"

namespace {

// The base of the helpers below: each adds one flag to the state of a simpler one and leaves the
// remaining fields at their defaults.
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

// Sets enabled to false as well, so the command is off even for a caller that looks only at that
// flag.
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
    const bool free = NoEditMode(c);
    switch (id) {
        case cmd::kConnectGateway:
        case cmd::kDisconnectGateway:
        case cmd::kGatewayReset:
        case cmd::kGatewaySoftwareUpdate:
        case cmd::kGlobalEciList:
            // No condition at this level; only SituationAllows can still turn these off.
            return Enabled(true);
        // Both kinds of read-in set readIn, and receptionReadIn tells them apart, so at most one
        // of the two entries is ticked.
        case cmd::kReadIn: return Ticked(free, c.readIn && !c.receptionReadIn);
        case cmd::kReadReception:
            return Ticked(free && c.compCount >= 2, c.readIn && c.receptionReadIn);
        case cmd::kLoadChanges: return Ticked(free && c.blocksPending, c.load);
        case cmd::kRecord:
            return Enabled(NoEditMode(c));
        default: return std::nullopt;
    }
}

// Covers file, project, password and undo commands. The conditions differ in how much they rule
// out: NoEditMode excludes selection, group frame and manual routing, while notRouting excludes
// manual routing alone.
std::optional<CommandState> ProjectCommand(int id, const CommandContext& c) {
    const bool comps = c.compCount > 0;
    const bool notRouting = !c.modes.manualRouting;
    switch (id) {
        case cmd::kFileSave:
        case cmd::kFileSaveAs:
        case cmd::kAppAbout:
        case cmd::kFileNew:
        case cmd::kFileOpen:
        case cmd::kFilePrint:
        case cmd::kFilePrintPreview:
        case cmd::kFilePrintSetup:
        case cmd::kContextHelp:
        case cmd::kAllHearEachOther:
        case cmd::kNobodyHears:
        case cmd::kShowDelays:
            return Enabled(true);
        case cmd::kRecalcAll:
            return Enabled(comps && NoEditMode(c));
        case cmd::kResetAllDevices:
        case cmd::kLoadAll:
        case cmd::kReplaceDevice:
            return Enabled(comps && NoEditMode(c) && !c.passwordWaiting);
        case cmd::kDeleteAllTables:
        case cmd::kDeleteRoutingTables:
            return Enabled(notRouting && !c.passwordWaiting);
        case cmd::kDefinePassword:
            return Enabled(NoEditMode(c));
        case cmd::kRemovePassword:
            return Enabled(NoEditMode(c) && c.passwordToRemove);
        case cmd::kDeviceList:
        case cmd::kInsertFromProject:
            return Enabled(comps);
        case cmd::kVirtualDevices:
        case cmd::kOverview:
            return Enabled(comps && notRouting);
        case cmd::kOptions:
        case cmd::kDefineTopology:
        case cmd::kInsertPicture:
            return Enabled(notRouting);
        case cmd::kEditUndo:
            // Undo looks at a position and redo at a count; at undoIndex 0 there is nothing left
            // to take back.
            return Enabled(c.undoIndex > 0 && notRouting);
        case cmd::kEditRedo:
            return Enabled(c.redoCount > 0 && notRouting);
        default: return std::nullopt;
    }
}

std::optional<CommandState> ModeCommand(int id, const CommandContext& c) {
    const bool comps = c.compCount > 0;
    const bool notRouting = !c.modes.manualRouting;
    const bool notPlacing = !c.modes.placement;
    switch (id) {
        case cmd::kConnectionMode:
            // Connections can be drawn only while the filter shows all of them. The tick goes away
            // during a placement, although the mode itself may still be set.
            return Ticked(comps && notRouting && c.viewFilter == kFilterAllConnections,
                          c.modes.connection && notPlacing);
        case cmd::kSelectionMode:
            // Starting needs two components, but a running mode keeps its entry enabled so that it
            // can be switched off, even when only one component is left.
            return Ticked(notRouting && (c.compCount > 1 || c.modes.selection),
                          c.modes.selection && notPlacing);
        case cmd::kInsertGroupFrame:
            return Ticked(notRouting, c.modes.groupFrame && notPlacing);
        // Ticked only while its own pick waits, not during one for pasted or imported devices.
        case cmd::kInsertNote:
            return Ticked(notRouting && !c.modes.zoom50, c.modes.placement && c.modes.placingNote);
        case cmd::kManualRouting:
            // Does not test notRouting, so the entry stays available while manual routing is on.
            return Enabled(c.manualRoutingAllowed && c.compCount > 1);
        case cmd::kRouterDisplay:
            return Ticked(comps, c.modes.routerDisplay);
        // Both zoom entries read the same flag, one of them negated, so exactly one is marked.
        case cmd::kZoom50: return Radio(true, c.modes.zoom50);
        case cmd::kZoom100: return Radio(true, !c.modes.zoom50);
        default: return std::nullopt;
    }
}

std::optional<CommandState> ViewCommand(int id, const CommandContext& c) {
    const bool comps = c.compCount > 0;
    // The filters that use this are locked while a selection or a group frame is being made, and
    // when the plan has no components.
    const bool filterFree = comps && !c.modes.selection && !c.modes.groupFrame;
    switch (id) {
        case cmd::kShowNotes: return Ticked(c.notesExist && !c.modes.zoom50, c.notesVisible);
        case cmd::kShowPicture: return Ticked(c.pictureLoaded, c.pictureVisible);
        case cmd::kShowFrames: return Ticked(c.framesExist && !c.modes.groupFrame, c.framesVisible);
        case cmd::kFilterNone: return Radio(filterFree, c.viewFilter == kFilterNoConnections);
        case cmd::kFilterAll: return Radio(filterFree, c.viewFilter == kFilterAllConnections);
        case cmd::kFilterReception: return Radio(filterFree, c.viewFilter == kFilterReception);
        case cmd::kFilterUnchecked:
            // Also needs connections that are not computed yet; otherwise this filter has nothing
            // to show.
            return Radio(filterFree && c.uncomputedConnections, c.viewFilter == kFilterUncomputed);
        case cmd::kFilterBadReception:
            return Radio(comps, c.viewFilter == kFilterBadReception);
        case cmd::kFilterGoodRoutes:
        // Disabled and removed whatever the context says.
        case cmd::kFilterBadRoutes: return NeverAndRemoved();
        default: return std::nullopt;
    }
}

}  // namespace

// No id appears in two of the rule functions, so their order does not affect the result.
std::optional<CommandState> EvaluateCommandState(int id, const CommandContext& context) {
    for (auto rules : {GatewayCommand, ProjectCommand, ModeCommand, ViewCommand}) {
        if (auto state = rules(id, context)) {
            // Can only take permission away: a command its rule has disabled stays disabled, and
            // SituationAllows is then not even asked.
            state->enabled = state->enabled && SituationAllows(id, context);
            return state;
        }
    }
    // Means that no rule knows the id, which differs from a disabled command; kEditCopy, for one,
    // ends here.
    return std::nullopt;
}

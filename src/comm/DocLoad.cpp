// Loading the project's settings into the devices: the three commands that arm a load, the idle
// step that serves one device per turn, and the end turn.

#include "comm/DocLoad.h"

#include <algorithm>

#include "comm/DeviceLoader.h"
#include "comm/DocEciList.h"
#include "comm/DocReadIn.h"
#include "comm/GatewayLink.h"
#include "comm/LinkSettings.h"
#include "comm/TransferSteps.h"
#include "comm/TransferStringIds.h"
#include "model/DeviceTypes.h"
#include "model/LoadBlocks.h"
#include "model/LongOperations.h"
#include "model/ModelServices.h"
#include "model/Msg.h"
#include "model/TelegramTypes.h"
#include "model/TransferDialogs.h"
#include "model/TransferProgress.h"
#include "model/TransferStates.h"
#include "model/UndoHistory.h"
#include "model/ZinkoDoc.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"
#include "routing/ConnectionUpkeep.h"

namespace {

constexpr std::uint8_t kEventLoadResends = 51;

bool AskYesNo(Ui& ui, int textId) {
    return ShowMessage(ui, textId, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

OperationPhase PhaseOf(const CComp& comp) {
    return comp.IsMainsPowered() ? OperationPhase::Mains : OperationPhase::Battery;
}

// The phase button offers the other phase when there is a choice to make: no single target, and
// pending devices of both kinds (or of neither, while the count catches up).
bool PhaseButtonWanted(const CZinkoDoc& doc) {
    const bool mains = doc.CountPendingComponents(CZinkoDoc::kMainsDevices) != 0;
    const bool battery = doc.CountPendingComponents(CZinkoDoc::kBatteryDevices) != 0;
    return OperationState(doc.State()).phase != OperationPhase::None && !doc.singleTarget &&
           mains == battery;
}

void UpdatePhaseButton(CZinkoDoc& doc) {
    ShowPhaseButton(doc, PhaseButtonWanted(doc));
}

bool TakesPartInLoad(const CZinkoDoc& doc, const CComp& comp) {
    return !doc.singleTarget || doc.singleTarget == &comp || doc.selection.Find(&comp) >= 0;
}

bool OutOfThisLoad(const CZinkoDoc& doc, const CComp& comp) {
    return CannotBeLoaded(doc, comp) || !TakesPartInLoad(doc, comp);
}

// The pending components that a pass can still serve: with a single target only the target
// and the load's selection, so that a load for one device ends once that device has nothing left.
int CountLoadableComponents(const CZinkoDoc& doc, int mode) {
    return doc.CountPendingComponents(mode, &OutOfThisLoad);
}

// An invalid interface list cannot be loaded: said once, the load goes on without it.
void WarnOfInvalidEciList(const CZinkoDoc& doc) {
    if (doc.eciList.ValidateDataPointList(doc.EciAddressType()) == 0) return;
    const bool affected = std::any_of(doc.comps.begin(), doc.comps.end(), [&doc](const auto& c) {
        return c->type == devicetypes::kEthernetCi && TakesPartInLoad(doc, *c) &&
               c->IsBlockPending(doc.State(), loadblocks::kDataPointList);
    });
    if (affected)
        ShowMessage(UiOf(doc.Services()), transfer_text::kEciListInvalid, MB_OK | MB_ICONWARNING);
}

// --- the idle step ---

void FirstLoadTurn(CZinkoDoc& doc) {
    ClearUndoHistory(doc.Services());
    OperationState(doc.State()).deviceCount = 0;
    OperationState(doc.State()).resendCount = 0;
    SendStayOnline(doc);
    doc.AssignDelayClasses(1);
    LoadProcess(doc.State()).pendingTotal = doc.CountPendingComponents(CZinkoDoc::kAllDevices);
}

void ShowLoadProgress(CZinkoDoc& doc) {
    const int total = LoadProcess(doc.State()).pendingTotal;
    const int pending = doc.CountPendingComponents(CZinkoDoc::kAllDevices);
    if (total == 0 || pending == 0) return;
    if (!doc.singleTarget || !doc.selection.empty()) {
        SetProgress(doc, (total - pending) * 100 / total);
        SetStatusText(doc, Format(LoadString(transfer_text::kDevicesToLoad), pending));
    } else {
        SetProgress(doc, 1);
    }
}

// A load of a selection visits its devices in turn; a served device leaves the selection.
void AdvanceInSelection(CZinkoDoc& doc, bool served) {
    CCompPtrList& selection = doc.selection;
    int index = selection.Find(doc.singleTarget);
    if (index >= 0) {
        if (served) {
            selection.erase(selection.begin() + index);
        } else {
            ++index;
        }
    }
    if (selection.empty()) {
        SetAbortRequested(doc.State(), true);
        return;
    }
    if (index < 0 || index >= static_cast<int>(selection.size())) index = 0;
    doc.singleTarget = selection[static_cast<std::size_t>(index)];
    OperationState(doc.State()).phase = PhaseOf(*doc.singleTarget);
}

// The phase follows what is left: to the battery phase once no mains-powered device is pending,
// and back when only mains-powered ones are.
void FollowPendingPhase(CZinkoDoc& doc) {
    if (doc.singleTarget) return;
    const bool mains = CountLoadableComponents(doc, CZinkoDoc::kMainsDevices) != 0;
    const bool battery = CountLoadableComponents(doc, CZinkoDoc::kBatteryDevices) != 0;
    OperationPhase& phase = OperationState(doc.State()).phase;
    if (phase == OperationPhase::Mains && !mains && battery) {
        phase = OperationPhase::Battery;
        UpdatePhaseButton(doc);
    } else if (phase == OperationPhase::Battery && !battery && mains) {
        phase = OperationPhase::Mains;
        UpdatePhaseButton(doc);
    }
}

void CountTurn(LoadState& load, bool served) {
    if (served) {
        load.idleTurns = 0;
        ++load.loadedTurns;
    } else {
        load.loadedTurns = 0;
        ++load.idleTurns;
    }
}

void LoadTurn(CZinkoDoc& doc) {
    LongOperationState& op = OperationState(doc.State());
    op.finishingPending = false;
    if (LoadProcess(doc.State()).IsFirstTurn()) FirstLoadTurn(doc);
    SetCounter(doc, static_cast<int>(op.deviceCount));
    doc.RefreshProgressTrees(true);
    const bool served = doc.loader && doc.loader->LoadNextDevice(false, false, true, 1, 0) != 0;
    ++op.deviceCount;
    ShowLoadProgress(doc);
    if (!doc.selection.empty()) AdvanceInSelection(doc, served);
    FollowPendingPhase(doc);
    if (!served && op.phase == OperationPhase::Mains &&
        CountLoadableComponents(doc, CZinkoDoc::kMainsDevices) != 0) {
        ShowMainsSearchHints(doc);
    }
    // What no pass can load stays pending; the end turn says that not everything was loaded.
    if (CountLoadableComponents(doc, CZinkoDoc::kAllDevices) == 0) {
        SetLoadActive(doc.State(), false);
        op.finishingPending = true;
    } else if (!IsAbortRequested(doc.State())) {
        CountTurn(LoadProcess(doc.State()), served);
    } else {
        SetLoadActive(doc.State(), false);
        op.finishingPending = true;
        SetAbortRequested(doc.State(), false);
    }
}

// The removal list goes from the plan, except devices still in the load selection.
void RemoveListedComps(CZinkoDoc& doc) {
    const CCompPtrList removals = doc.pendingRemovals;
    doc.pendingRemovals.clear();
    for (CComp* comp : removals) {
        if (!doc.selection.empty() && doc.selection.Find(comp) >= 0) continue;
        RemoveComp(doc, comp, true, true);
    }
}

bool IsStillInProject(const CZinkoDoc& doc, const CComp* comp) {
    return std::any_of(doc.comps.begin(), doc.comps.end(),
                       [comp](const auto& c) { return c.get() == comp; });
}

// A device loaded on its own takes the project password unless it keeps a known one of its own
// or its password block waits anyway.
void GiveProjectPassword(ProgramState& state, CComp& target, const std::string& project) {
    if (project.empty()) return;
    if (!target.password.empty() && target.IsBlockRead(loadblocks::kPassword, false)) return;
    if (target.IsBlockPending(state, loadblocks::kPassword)) return;
    target.SetPassword(project);
    target.pendingMask |= loadblocks::kPassword;
}

// The planned devices whose data wait for a real device, quoted and joined; empty when none.
std::string PlannedDevicesWaiting(CZinkoDoc& doc) {
    std::string names;
    for (const auto& c : doc.comps) {
        if (!c->planned || !c->IsBlockPending(doc.State(), loadblocks::kAll)) continue;
        if (!names.empty()) names += ", ";
        names += "'" + c->GetName() + "'";
    }
    return names;
}

// How a load ended (or that there was nothing to load); the planned devices, which no load
// reaches, are named with the way their data get to a device.
void TellLoadedWithPlannedDevices(CZinkoDoc& doc, int textId) {
    std::string text = LoadString(textId);
    if (const std::string planned = PlannedDevicesWaiting(doc); !planned.empty())
        text += "\n\n" + Format(LoadString(transfer_text::kPlannedNotLoaded), planned);
    UiOf(doc.Services()).MessageBox(textId, text, MB_OK | MB_ICONINFORMATION);
}

void EndLoad(CZinkoDoc& doc) {
    Ui& ui = UiOf(doc.Services());
    LongOperationState& op = OperationState(doc.State());
    if (op.resendCount != 0)
        doc.LogGatewayEvent(kEventLoadResends, static_cast<std::int32_t>(op.resendCount));
    const bool hadTarget = doc.singleTarget != nullptr;
    CComp* target = doc.pendingRemovals.empty() ? doc.singleTarget : nullptr;
    CloseTransfer(doc);
    RemoveListedComps(doc);
    if (doc.removeMarkedCompsRequest) {
        RemoveMarkedComps(doc);
        doc.removeMarkedCompsRequest = 0;
        doc.removeMarkedCompsCompanion = 0;
    }
    for (const auto& c : doc.comps) c->UpdateIconIndex();
    ShowEciVersionMessage(doc);
    // The message of a lost gateway says already that what is not loaded stays pending.
    const bool lost = TellOfLostGateway(doc.Services());
    if (!lost && !hadTarget) {
        // Either way the user learns how the load ended: the window closes without a word.
        if (doc.CountPendingComponents(CZinkoDoc::kAllDevices) != 0) {
            ShowMessage(ui, transfer_text::kNotAllLoaded, MB_OK | MB_ICONWARNING);
        } else {
            TellLoadedWithPlannedDevices(doc, transfer_text::kAllLoaded);
        }
    }
    // The clean-up above may have removed the device loaded on its own.
    if (target && IsStillInProject(doc, target))
        GiveProjectPassword(doc.State(), *target, doc.CurrentPassword());
    doc.selection.clear();
    PushUndoSnapshot(doc.Services(), true);
    op.finishingPending = false;
}

void IdleWithoutLoad(CZinkoDoc& doc) {
    LoadProcess(doc.State()).loadedTurns = 0;
    LoadProcess(doc.State()).idleTurns = 0;
    if (!doc.deferredLoadRequest) return;
    doc.deferredLoadRequest = 0;
    OnLoadChanges(doc);
}

}  // namespace

// ==== commands ==================================================================================

void OnLoadChanges(CZinkoDoc& doc) {
    Ui& ui = UiOf(doc.Services());
    if (!doc.IsGatewayConnected() || IsReadInActive(doc.State())) return;
    if (doc.CountPendingComponents(CZinkoDoc::kAllDevices) == 0) {
        TellLoadedWithPlannedDevices(doc, transfer_text::kNothingToLoad);
        doc.selection.clear();
        // A device armed by "OK + Laden" with nothing to learn is no target of the next load.
        doc.singleTarget = nullptr;
        return;
    }
    // A device armed by a window with nothing to learn, while others wait for a load of their
    // own: no load for it, which could serve none of them and would never end.
    if (doc.singleTarget && doc.selection.empty() &&
        !doc.singleTarget->IsBlockPending(doc.State(), loadblocks::kAll)) {
        doc.singleTarget = nullptr;
        return;
    }
    if (doc.HasUncomputedConnections(true) &&
        !AskYesNo(ui, transfer_text::kUncomputedConnections)) {
        if (AskYesNo(ui, transfer_text::kShowUncheckedConnections)) {
            if (TransferDialogs* dialogs = ModelServicesOf(doc.Services()).transferDialogs)
                dialogs->ShowUncheckedConnections();
        }
        return;
    }
    LongOperationState& op = OperationState(doc.State());
    if (doc.singleTarget) {
        op.phase = PhaseOf(*doc.singleTarget);
    } else {
        op.phase = doc.CountPendingComponents(CZinkoDoc::kMainsDevices) != 0
                       ? OperationPhase::Mains
                       : OperationPhase::Battery;
    }
    op.kind = OperationKind::LoadOrPlainReadIn;
    WarnOfInvalidEciList(doc);
    doc.StartProgressDialog();
    SetProgress(doc, 0);
    SetAbortRequested(doc.State(), false);
    UpdatePhaseButton(doc);
    if (op.phase == OperationPhase::Mains) ShowMainsSearchHints(doc);
    doc.PrepareLoadChanges();
    // A load of a selection goes on after each of its devices was served.
    doc.keepRunningForTarget = doc.selection.empty() ? 0 : 1;
    SetLoadActive(doc.State(), true);
    doc.SetModifiedFlag();
    doc.loader = std::make_unique<CDeviceLoader>(doc);
}

void OnLoadEveryChange(CZinkoDoc& doc) {
    // The menu's load is every device's: a target or selection that a window or the plan armed
    // earlier (a request refused or not yet run) is not its business, and it serves that request.
    if (!IsTransferRunning(doc.State()) && !doc.deferredReadInRequest) {
        doc.singleTarget = nullptr;
        doc.selection.clear();
        doc.deferredLoadRequest = 0;
    }
    OnLoadChanges(doc);
}

void OnLoadAll(CZinkoDoc& doc) {
    Ui& ui = UiOf(doc.Services());
    if (!AskYesNo(ui, transfer_text::kLoadAllQuestion)) return;
    const bool unknownBlocks = std::any_of(doc.comps.begin(), doc.comps.end(), [](const auto& c) {
        return (c->readMask | CZinkoDoc::kTaskTestMessage) != loadblocks::kAll;
    });
    if (unknownBlocks) {
        ShowMessage(ui, transfer_text::kLoadAllRefused, MB_OK | MB_ICONWARNING);
        return;
    }
    for (const auto& c : doc.comps) {
        if (c->HasRoutingTable()) {
            c->pendingMask |= loadblocks::kRoutingTable;
            doc.deferredLoadRequest = 1;
        }
        if (c->HasTargetTable()) {
            c->pendingMask |= loadblocks::kTargetTable;
            c->MarkTargetsChanged(CComp::kAllTargets);
            doc.deferredLoadRequest = 1;
        }
        if (c->HasSensorTable()) {
            c->pendingMask |= loadblocks::kSensorTable;
            doc.deferredLoadRequest = 1;
        }
        c->pendingMask |= loadblocks::kParameters | loadblocks::kName;
        if (devicetypes::IsRoomManagerType(c->type)) c->roomManager.SetAllChanged();
        if (c->TakesDelayClass()) c->pendingMask |= loadblocks::kDelayClass;
        c->pendingMask |= loadblocks::kPassword | loadblocks::kPositionAndAreas;
    }
    PushUndoSnapshot(doc.Services(), false);
    // Without a gateway the load cannot follow; the marks keep the work for a later one.
    if (!doc.IsGatewayConnected())
        ShowMessage(ui, transfer_text::kLoadAllWaitsForGateway, MB_OK | MB_ICONINFORMATION);
}

void OnLoadBasicSettings(CZinkoDoc& doc) {
    // The project's tables are emptied only when the devices' resets can follow.
    if (!doc.IsGatewayConnected() || IsTransferRunning(doc.State())) return;
    doc.OnResetAllDevices();
}

bool RemoveComp(CZinkoDoc& doc, CComp* comp, bool alsoInOthers, bool recompute) {
    if (!comp) return false;
    doc.SetModifiedFlag();
    if (recompute && (RecalcConnectionsOf(doc, comp, alsoInOthers, false, false) &
                      CZinkoDoc::kRecalcFailed) != 0) {
        ShowRouteFailures(doc);
    }
    return DeleteComp(doc, comp);
}

void CloseTransfer(CZinkoDoc& doc) {
    doc.CloseProgressDialog();
    doc.loader.reset();
    doc.singleTarget = nullptr;
}

void SendStayOnline(CZinkoDoc& doc) {
    SetGatewayRadioMode(doc, 0);
    CMsg stayOnline(MSG_STAY_ONLINE, 1, 1, 0, 4, 0, CMsg::kToolSerial, 0, 0, 0, 0, 7, 120, 0, 0);
    SendTelegramThroughGateway(doc, stayOnline);
    SetGatewayRadioMode(doc, 1);
}

// ==== idle step =================================================================================

void LoadDevicesStep(CZinkoDoc& doc) {
    LongOperationState& op = OperationState(doc.State());
    if (!op.finishingPending && !IsLoadActive(doc.State())) {
        IdleWithoutLoad(doc);
        return;
    }
    if (op.finishingPending && !IsLoadActive(doc.State())) {
        EndLoad(doc);
        IdleWithoutLoad(doc);
        return;
    }
    LoadTurn(doc);
}

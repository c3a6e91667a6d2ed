// One device per idle turn: the loader picks a device, reads what is not yet read from it and
// loads what is pending. Mains-powered devices listen all the time and are addressed directly;
// battery devices sleep and are served only right after they announced themselves.

#include "comm/DeviceLoader.h"
#include "comm/GatewayTransport.h"
#include "comm/LinkSettings.h"
#include "comm/MsgSend.h"
#include "comm/TransferSteps.h"
#include "comm/TransferStringIds.h"
#include "images/ImageEncoding.h"
#include "images/ParameterImage.h"
#include "model/DeviceTypes.h"
#include "model/LoadBlocks.h"
#include "model/LongOperations.h"
#include "model/ModelServices.h"
#include "model/Msg.h"
#include "model/TelegramTypes.h"
#include "model/TransferDialogs.h"
#include "model/TransferProgress.h"
#include "model/TransferStates.h"
#include "model/VersionGates.h"
#include "model/ZinkoDoc.h"
#include "platform/Ui.h"
#include "routing/ConnectionUpkeep.h"

namespace {

constexpr std::uint32_t kIdentificationBit = 4;
// Mains-powered devices that failed sit out this many visits: in the mains phase the loader
// visits them often, in the battery phase rarely.
constexpr int kRetriesMainsPhase = 400;
constexpr int kRetriesOtherPhase = 5;
constexpr std::uint32_t kAnnouncementWaitMs = 5000;
constexpr std::uint32_t kAcknowledgeWaitMs = 2000;
constexpr std::uint32_t kSearchCollectMs = 700;
constexpr std::uint32_t kSettleMs = 300;
// Radio modes of gateway command 0x1A.
constexpr int kRadioNormal = 1;
constexpr int kRadioBatteryWait = 5;
// ExpectAnswer match modes: a battery device's user event; any user event.
constexpr int kMatchBatteryUserEvent = 1;
constexpr int kMatchUserEvent = 2;

bool HasBlocksToRead(const CComp& c) {
    return c.readMask != loadblocks::kAll;
}

bool HasBlocksToLoad(ProgramState& state, const CComp& c) {
    return c.IsBlockPending(state, loadblocks::kAll);
}

// A sender whose target table must still be corrected: old sensor firmware with a routed target.
bool NeedsTargetCorrection(const CComp& c) {
    return c.IsOldSensorFirmware() && c.HasRoutedTarget(-1);
}

// Software version classes of an Ethernet interface: a change between them resets the device.
int VersionClass(int major, int minor) {
    if (major >= version_gate::kEthernetTablesMajor) return 2;
    return minor >= version_gate::kEthernetTablesMinor ? 1 : 0;
}

void WarningBeeps(Ui& ui) {
    ui.Beep(MB_ICONWARNING);
    ui.Beep(MB_ICONWARNING);
}

// The acknowledge of a mains-powered device in test operation that announced itself.
void AcknowledgeAnnouncement(CZinkoDoc& doc, CComp& comp) {
    CMsg ack(MSG_ACK, 2, 0, 0, 5, doc.answerSrcPrefix, doc.expectedSerial, 0, comp.id, 0, 0, 7, 120,
             0);
    SendMsg(doc.Services(), ack, false, 0);
}

}  // namespace

bool CannotBeLoaded(const CZinkoDoc& doc, const CComp& comp) {
    if (comp.wrongPassword || comp.badVersion) return true;
    return comp.type == devicetypes::kEthernetCi && !HasBlocksToRead(comp) &&
           (comp.pendingMask & loadblocks::kAll) == loadblocks::kDataPointList &&
           doc.eciList.ValidateDataPointList(doc.EciAddressType()) != 0;
}

int CDeviceLoader::LoadNextDevice(bool firstTurn, bool mainsOnly, bool mainsLoadFirst, int value,
                                  int mode) {
    if (document.singleTarget) firstTurn = false;
    const bool skipMains = !document.singleTarget && !firstTurn && !mainsOnly &&
                           OperationState(document.State()).phase == OperationPhase::Battery &&
                           mode != 1;
    int served = 0;
    if (!skipMains) {
        served = LoadNextMainsDevice(firstTurn, mainsLoadFirst, false, value, !mainsOnly) ? 1 : 0;
    }
    if (served == 0 && !mainsOnly) served = LoadNextBatteryDevice(value, mode) ? 1 : 0;
    SetCurrentComp(document, nullptr);
    document.RefreshProgressTrees(true);
    return served;
}

bool CDeviceLoader::LoadNextBatteryDevice(int value, int mode) {
    const OperationPhase phase = OperationState(document.State()).phase;
    if (IsAbortRequested(document.State())) return false;
    if ((phase == OperationPhase::Mains || mode == 1) && !document.testOperationLoad) return false;
    bool served = false;
    while (!served) {
        SetGatewayRadioMode(document, kRadioBatteryWait);
        if (!document.singleTarget && !IsLoadActive(document.State()))
            document.announcementWanted = 1;
        document.ExpectAnswer(
            0, 0, -1, document.testOperationLoad ? kMatchUserEvent : kMatchBatteryUserEvent);
        ShowHints(document, TransferProgress::kPictureBattery, transfer_text::kBatteryHeading,
                  transfer_text::kBatteryExplanation);
        if (!AwaitAnswer(document, kAnnouncementWaitMs)) break;
        document.announcementWanted = 0;
        CComp* comp = document.FindCompById(document.expectedSerial);
        if (!comp) continue;  // a device of another installation: wait for the next one
        if (comp->IsMainsPowered()) {
            if (document.testOperationLoad && comp->awaitingAnnouncement) {
                AcknowledgeAnnouncement(document, *comp);
                comp->awaitingAnnouncement = 0;
            }
        } else {
            served = ServeBatteryDevice(*comp, value);
        }
        SendPlainRequest(document, MSG_GET_OFFLINE, comp->id, false);
    }
    document.announcementWanted = 0;
    SetGatewayRadioMode(document, kRadioNormal);
    return served;
}

bool CDeviceLoader::ServeBatteryDevice(CComp& comp, int value) {
    if (!IsReceptionQualityRun(document.State()) && value == 0) SetProgress(document, 1);
    ShowTransferHints(document);
    document.ExpectAnswer(comp.id, MSG_ACK, -1, 0);
    if (!AwaitAnswer(document, kAcknowledgeWaitMs)) return false;
    if (HasBlocksToRead(comp)) UiOf(document.Services()).Beep(0);
    PollFor(document, kSettleMs);
    if (NeedsTargetCorrection(comp)) {
        comp.pendingMask |= loadblocks::kTargetTable;
        comp.MarkTargetsChanged(CComp::kAllTargets);
    }
    return LoadComponent(comp, false, value != 0);
}

bool CDeviceLoader::LoadNextMainsDevice(bool firstTurn, bool loadFirst, bool quiet, int value,
                                        bool showHints) {
    SetGatewayRadioMode(document, kRadioNormal);
    if (firstTurn) {
        CMsg search(MSG_ALLIVE, 1, 1, 0, 4, 0, CMsg::kToolSerial, 0, 0, 0, 0, 7, 120, 0);
        search.SetPayloadByte(ALLIVE_FILTER, 0, static_cast<std::uint8_t>(value));
        SendMsg(document.Services(), search, false, 0);
        document.DeleteReceivedTelegrams();
        document.announcementWanted = 1;
        PollFor(document, kSearchCollectMs);
        document.announcementWanted = 0;
        if (ProgressPosition(document) == 0) SetProgress(document, 1);
        if (showHints) ShowTransferHints(document);
        SendType19ToMainsDevices(true);
    }
    if (document.singleTarget && !document.singleTarget->IsMainsPowered()) return false;
    // By index: a device that announces itself during a wait joins the list.
    for (std::size_t i = 0; i < document.comps.size() && !IsAbortRequested(document.State()); ++i) {
        CComp& comp = *document.comps[i];
        if (!comp.IsMainsPowered() || comp.awaitingAnnouncement || comp.badVersion ||
            comp.wrongPassword || comp.planned) {
            continue;
        }
        const bool work = HasBlocksToRead(comp) || HasBlocksToLoad(document.State(), comp);
        if (showHints && work && !comp.HasRetries()) ShowTransferHints(document);
        if (LoadComponent(comp, quiet || comp.HasRetries(), loadFirst)) return true;
    }
    return false;
}

bool CDeviceLoader::LoadComponent(CComp& comp, bool quiet, bool loadFirst) {
    if (comp.planned) return false;
    if (document.singleTarget && document.singleTarget != &comp &&
        !IsReceptionQualityRun(document.State())) {
        if (document.selection.Find(&comp) >= 0) {
            document.singleTarget = &comp;
        } else if (!(NeedsTargetCorrection(comp) &&
                     comp.IsBlockPending(document.State(), loadblocks::kTargetTable))) {
            return false;
        }
    }
    if (comp.DecrementRetries() && document.singleTarget != &comp) return false;
    SetCurrentComp(document, &comp);

    bool loadOnly = false;
    if (comp.type == devicetypes::kEthernetCi &&
        (HasBlocksToRead(comp) || HasBlocksToLoad(document.State(), comp))) {
        if (!RefreshEthernetInterface(comp, quiet, loadOnly)) return false;
    }
    if (!loadOnly) {
        int first = 0;
        int second = 0;
        // A device to be reset is read only afterwards: what it held before is gone then.
        if (loadFirst || comp.IsBlockPending(document.State(), loadblocks::kClearAreas)) {
            first = LoadComponentBlocks(comp, quiet);
            if (first == 0) return false;
            second = ReadComponent(comp, quiet);
        } else {
            first = ReadComponent(comp, quiet);
            if (first == 0) return false;
            second = LoadComponentBlocks(comp, quiet);
        }
        if ((first != 1 && second != 1) || second == 0) return false;
    } else if (document.singleTarget != &comp) {
        // Nothing was done: the list that waits cannot be loaded. Counting this as served
        // would keep every later device of the project from its turn.
        return false;
    }
    if (document.singleTarget == &comp && !document.keepRunningForTarget &&
        !IsReceptionQualityRun(document.State())) {
        SetAbortRequested(document.State(), true);  // the one-device operation is done
    }
    return true;
}

// An Ethernet interface reads its identification first: a software version of another class
// means another device memory, so the project's picture of the device starts afresh. loadOnly
// is set when nothing is left but the interface list, which cannot be loaded while invalid.
bool CDeviceLoader::RefreshEthernetInterface(CComp& comp, bool quiet, bool& loadOnly) {
    if (CannotBeLoaded(document, comp)) {
        loadOnly = true;
        return true;
    }
    const bool knownBefore = (comp.readMask & loadblocks::kIdentification) != 0;
    const int oldClass = VersionClass(comp.swMajor, comp.swMinor);
    if (!ReadDeviceBlock(comp, kIdentificationBit)) {
        NoteFailure(comp, quiet);
        return false;
    }
    const auto& image = comp.parameterImage;
    if (knownBefore && image.size() > 11 && VersionClass(image[10], image[11]) != oldClass) {
        RecalcConnectionsOf(document, &comp, true, false, true);
        comp.ResetDeviceData();
        ++OperationState(document.State()).changedVersionCount;
    }
    DecodeParameterImage(document.Services(), comp, loadblocks::kIdentification);
    return true;
}

void CDeviceLoader::NoteFailure(CComp& comp, bool quiet) {
    // A device cut off by a lost gateway is not silent: it is tried at once after the reconnect.
    if (IsGatewayLost(document.State())) return;
    if (!quiet) WarningBeeps(UiOf(document.Services()));
    comp.SetRetries(OperationState(document.State()).phase == OperationPhase::Mains
                        ? kRetriesMainsPhase
                        : kRetriesOtherPhase);
}

int CDeviceLoader::LoadComponentBlocks(CComp& comp, bool quiet) {
    Ui& ui = UiOf(document.Services());
    // An old sender's target is put right before its target table can go out.
    if (comp.IsOldSensorFirmware()) document.RepairOldSensorTargets(&comp, false);
    if (!HasBlocksToLoad(document.State(), comp)) return 2;
    ClearCharactersReplaced(document.State());
    if (!LoadPendingBlocks(comp, false)) {
        NoteFailure(comp, quiet);
        return 0;
    }
    if (WereCharactersReplaced(document.State()))
        ShowMessage(ui, transfer_text::kCharactersReplaced, MB_OK | MB_ICONWARNING);
    ui.RedrawViews();
    return 1;
}

int CDeviceLoader::ReadComponent(CComp& comp, bool quiet) {
    if (!HasBlocksToRead(comp)) return 2;
    if (!ReadUnreadBlocks(comp, quiet)) {
        NoteFailure(comp, quiet);
        return 0;
    }
    ReadInState& readIn = ReadInProcess(document.State());
    const bool renameable = !comp.foundOnRadio && !comp.badVersion && !comp.wrongPassword;
    // A battery device is read again at every press: its name is asked for once.
    if (readIn.renameAfterwards && renameable && readIn.renameOffered.insert(comp.id).second) {
        if (TransferDialogs* dialogs = ModelServicesOf(document.Services()).transferDialogs;
            dialogs && !dialogs->RenameDevice(comp, document)) {
            readIn.renameAfterwards = false;
        }
    }
    comp.UpdateIconIndex();  // read now: no question mark, the device counts as handled
    UiOf(document.Services()).RedrawViews();
    return 1;
}

void CDeviceLoader::SendType19ToMainsDevices(bool markAnyway) {
    for (std::size_t i = 0; i < document.comps.size(); ++i) {
        CComp& comp = *document.comps[i];
        if ((comp.readMask & loadblocks::kTableConfirmation) != 0 || !comp.IsMainsPowered())
            continue;
        if (!ConfirmTablesOf(comp, 3) && markAnyway)
            comp.readMask |= loadblocks::kTableConfirmation;
    }
}

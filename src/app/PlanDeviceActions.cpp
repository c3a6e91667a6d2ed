// The plan's per-device service actions: OEM parameters, transceiver settings and registers,
// radio test values, the information text, the delete warning and the network set-up.

#include <algorithm>
#include <cstdint>

#include "app/PlanListCtrl.h"
#include "app/TextDialogs.h"
#include "comm/DeviceServices.h"
#include "dialogs/DeviceDialogRegistry.h"
#include "images/WindowCommit.h"
#include "model/DeviceActionTextIds.h"
#include "model/DeviceInfoTexts.h"
#include "model/DeviceSettingsRules.h"
#include "model/DeviceTypes.h"
#include "model/LoadBlocks.h"
#include "model/UndoHistory.h"
#include "model/ZinkoDoc.h"
#include "platform/Ui.h"

namespace ds = devicesettings;

namespace {

constexpr int kRfSettingsDialog = 136;
constexpr int kRfRegisterDialog = 166;
constexpr int kTestValuesDialog = 224;
constexpr int kMeterInitDialog = 2110;
constexpr int kBasicControllerNetDialog = 2105;
constexpr int kEthernetNetDialog = 2127;

// The number the other devices' neighbour lists know the device under: a new serial number
// entered in the RF settings and waiting for its load, else its own (also while a sample case
// waits for its load, which gives the number without renaming the neighbours' entries).
std::uint32_t NeighbourSerialOf(const CComp& comp) {
    const auto waiting = static_cast<std::uint32_t>(comp.sampleSerial);
    const bool sampleCaseWaits = (comp.pendingMask & loadblocks::kSampleCase) != 0;
    return !sampleCaseWaits && waiting != 0 ? waiting : comp.id;
}

// Ends a window's commit: a window that changed the project leaves one undo step and the project
// modified, one that changed nothing leaves neither. Whether it changed the project.
bool CommitWithUndoStep(const ProgramServices& services, WindowCommit& commit) {
    if (!commit.CommitFinal()) return false;
    PushUndoSnapshot(services, false);
    return true;
}

}  // namespace

void CPlanListCtrl::OpenDeviceOemSettings(CComp& comp) {
    const ds::OemRule* rule = ds::OemRuleOf(comp.type);
    if (!doc_ || !rule || comp.swMajor < rule->minVersion) return;
    DeviceDialogRequest request{comp, *doc_, this, window()};
    WindowCommit commit(*doc_, DeviceWindowReach(comp));
    commit.About(comp);
    const DialogEnd end = RunDeviceDialog(commit, rule->dialog, request);
    if (end == DialogEnd::Cancelled) {
        commit.Restore();
        return;
    }
    // The energy archive's requests ask for a transfer even when no setting changed; the
    // request is a command to the device, not a change of the project.
    if (rule->energyArchive) {
        CommitWithUndoStep(ServicesOfPlan(), commit);
        ds::ArmEnergyArchiveTransfer(*doc_, comp);
        return;
    }
    FinishDeviceDialog(comp, rule->followUp, end, commit);
}

// A new serial number entered here is loaded later; until then the other devices already know
// the device under it, so that their neighbour lists stay right. A number taken back or changed
// again moves their entries along. As for every device window, the commit alone says whether the
// window changed the project: only then is an undo step taken (and the project modified).
void CPlanListCtrl::OpenRfSettings(CComp& comp) {
    if (!doc_) return;
    DeviceDialogRequest request{comp, *doc_, this, window()};
    const std::uint32_t knownBefore = NeighbourSerialOf(comp);
    const std::int32_t waitingBefore = comp.sampleSerial;
    WindowCommit commit(*doc_, WindowReach::Devices({comp.id}));
    commit.About(comp);
    const DialogEnd end = RunDeviceDialog(commit, kRfSettingsDialog, request);
    if (end == DialogEnd::Cancelled) {
        commit.Restore();
        return;
    }
    const bool changed = commit.CommitFinal();
    // The device's own number typed back withdraws the new one that was waiting: the load then
    // leaves the device's number alone.
    if (waitingBefore != 0 && comp.sampleSerial == 0) {
        comp.pendingMask &= ~loadblocks::kSampleSerial;
    }
    if (end == DialogEnd::AcceptedForLoad) ds::ArmDeviceLoad(*doc_, comp);
    const std::uint32_t knownNow = NeighbourSerialOf(comp);
    if (knownNow != knownBefore) {
        for (const Item& item : items_) item.comp->ChangeNeighbourSerial(knownBefore, knownNow);
    }
    if (changed) PushUndoSnapshot(ServicesOfPlan(), false);
}

void CPlanListCtrl::OpenRfRegisters(CComp& comp) {
    if (!doc_) return;
    DeviceDialogRequest request{comp, *doc_, this, window()};
    WindowCommit commit(*doc_, WindowReach::Devices({comp.id}));
    commit.About(comp);
    const DialogEnd end = RunDeviceDialog(commit, kRfRegisterDialog, request);
    if (end == DialogEnd::Cancelled) {
        commit.Restore();
        return;
    }
    const bool changed = commit.CommitFinal();
    if (end == DialogEnd::AcceptedForLoad) ds::ArmDeviceLoad(*doc_, comp);
    if (changed) PushUndoSnapshot(ServicesOfPlan(), false);
}

void CPlanListCtrl::OpenRadioTestValues(CComp& comp) {
    if (!doc_) return;
    ds::RadioTestValues values = ds::RadioTestValuesOf(comp);
    DeviceDialogRequest request{comp, *doc_, this, window()};
    request.testValues = &values;
    WindowCommit commit(*doc_, WindowReach::Devices({comp.id}));
    if (RunDeviceDialog(commit, kTestValuesDialog, request) == DialogEnd::Cancelled) {
        commit.Restore();
        return;
    }
    ds::TakeRadioTestValues(comp, values);
    if (CommitWithUndoStep(ServicesOfPlan(), commit)) ds::ArmDeviceLoad(*doc_, comp);
}

void CPlanListCtrl::DeviceInfoText(CComp& comp) {
    const auto onPlan = std::find_if(items_.begin(), items_.end(),
                                     [&comp](const Item& item) { return item.comp == &comp; });
    const int planIndex = onPlan != items_.end() ? static_cast<int>(onPlan - items_.begin()) : -1;
    int projectIndex = -1;
    if (doc_) {
        const auto& comps = doc_->comps;
        const auto it = std::find_if(comps.begin(), comps.end(),
                                     [&comp](const auto& c) { return c.get() == &comp; });
        if (it != comps.end()) projectIndex = static_cast<int>(it - comps.begin());
    }
    CInformationDlg dialog(UiOf(ServicesOfPlan()), window());
    dialog.title = comp.GetName();
    dialog.text = BuildDeviceInfoText(
        comp, [this](std::uint32_t id) { return FindItemByCompId(id); }, planIndex, projectIndex);
    dialog.DoModal();
}

bool CPlanListCtrl::ConfirmDeleteDevices(const CComp* comp, int consequences) {
    return AskDeleteDevices(UiOf(ServicesOfPlan()), comp, consequences);
}

void CPlanListCtrl::InitNetworkDevice(CComp& comp) {
    if (!doc_) return;
    DeviceDialogRequest request{comp, *doc_, this, window()};
    if (comp.type == devicetypes::kMeterInterface) {
        InitMeterKey(comp);
        return;
    }
    const bool ethernet = comp.type == devicetypes::kEthernetCi;
    if (!ethernet && comp.type != devicetypes::kBasicController) return;
    WindowCommit commit(*doc_, WindowReach::Devices({comp.id}));
    if (RunDeviceDialog(commit, ethernet ? kEthernetNetDialog : kBasicControllerNetDialog,
                        request) == DialogEnd::Cancelled) {
        commit.Restore();
        return;
    }
    if (ethernet) comp.UpdateIconIndex();
    const bool changed = commit.CommitFinal();
    // The project's list of interfaces carries every interface's address: after the window's own
    // device is committed, the other interfaces are marked to learn the new list.
    if (ethernet && doc_->eciList.CheckEciAddress(comp) > 0) doc_->UpdateEciList();
    if (changed) PushUndoSnapshot(ServicesOfPlan(), false);
    UpdateAllViews();
}

// The key goes into the device at once; it is neither kept in the project nor shown again.
void CPlanListCtrl::InitMeterKey(CComp& comp) {
    MepKeyEntry entry;
    DeviceDialogRequest request{comp, *doc_, this, window()};
    request.mepKey = &entry;
    const DialogEnd end = ShowDeviceDialog(kMeterInitDialog, request);
    std::optional<MepKey> key = end != DialogEnd::Cancelled ? ParseMepKey(entry.key) : std::nullopt;
    std::fill(entry.key.begin(), entry.key.end(), '\0');
    if (end == DialogEnd::Cancelled) return;
    if (!key) {
        ShowMessage(UiOf(ServicesOfPlan()), device_text::kInvalidMepKey, MB_OK | MB_ICONERROR);
        return;
    }
    // Written to the device only: the project is as it was.
    WriteMepKey(*doc_, comp, *key, entry.mak);
    key->fill(0);
}

// The selection menu of the plan: in selection mode a right click on an icon acts on the whole
// selected group. Transfers are only armed here; the idle steps run them.

#include <algorithm>

#include "app/ChoiceDialogs.h"
#include "app/MenuSituations.h"
#include "app/PlanListCtrl.h"
#include "app/PlanModes.h"
#include "app/TopologyPopupMenu.h"
#include "app/ZinkoView.h"
#include "dialogs/DeviceDialogRegistry.h"
#include "images/WindowCommit.h"
#include "model/DeviceSettingsRules.h"
#include "model/LoadBlocks.h"
#include "model/LongOperations.h"
#include "model/UndoHistory.h"
#include "model/ZinkoDoc.h"
#include "platform/Ui.h"
#include "routing/ConnectionUpkeep.h"
#include "routing/PlanMenuTextIds.h"
#include "ui/Commands.h"

namespace {

namespace text = plan_menu_text;

// The dispatch in ShowSelectionMenu compares only the low byte of the chosen id, so these values
// must stay distinct modulo 256: an entry numbered 306 (0x132) would run as 50, the reception of
// one device.
enum SelectionCommand {
    kGroupBasicSettings = 1,
    kMultiSwitch = 2,
    kReceptionOfDevice = 50,
    kReceptionOfGroup = 51,
    kReceptionTable = 52,
    kReadReceptionToGroup = 53,
    kReadReceptionWithinGroup = 54,
    kRemoveSelected = 66,
    kLoadChanges = 67,
    kLoadBasicSettingsToSelection = 68,
    kCopySelected = 82,
};

// The kinds whose settings dialog also sets up a group of its kind.
constexpr int kGroupDialogKinds[] = {16, 17, 25, 55, 65, 19, 20, 29, 68, 23, 5, 51, 24, 53, 54, 57};

// Complete means that all blocks count as read; one device failing this cuts the whole group's
// menu down to removal.
bool IsComplete(const CComp& comp) {
    return comp.IsBlockRead(loadblocks::kAll, true);
}

bool IsAdopted(const CComp& comp) {
    return comp.foundOnRadio != 0;
}

bool IsVirtual(const CComp& comp) {
    return comp.planned != 0;
}

// Still holding what was loaded into the device: removing it should reset the device first.
bool IsLoadedDevice(ProgramState& state, const CComp& comp) {
    // RemoveSelection tests the same four conditions again through the order of its branches.
    // Change both together, or a device could be reset without the question having been asked, or
    // asked about and then not reset.
    return !IsAdopted(comp) && IsComplete(comp) && comp.IsBlockPending(state, loadblocks::kAll) &&
           !IsVirtual(comp);
}

}  // namespace

// Counts the selected flags of the plan's icons, not the entries of selection_; one selected icon
// is not yet enough.
bool CPlanListCtrl::HasSeveralSelectedItems() const {
    return std::count_if(items_.begin(), items_.end(), [](const Item& i) { return i.selected; }) >
           1;
}

// The empty group is refused here, before the menu is built, because later steps rely on at least
// one device: ConfigureGroupBasicSettings reads selection_.front() without a check.
bool CPlanListCtrl::OpenSelectionMenu(CComp& clicked, QPoint point) {
    if (selection_.empty()) {
        ShowMessage(UiOf(ServicesOfPlan()), text::kNothingSelected, MB_OK | MB_ICONINFORMATION);
        return false;
    }
    return ShowSelectionMenu(clicked, point);
}

// The result tells the caller whether a command was run, not whether the project changed: a
// removal the user cancels still gives true, while showing reception, copying and an unhandled
// choice give false. The two configuration commands return their own result, true only after a
// change.
bool CPlanListCtrl::ShowSelectionMenu(CComp& clicked, QPoint point) {
    if (!doc_) return false;
    // One such device restricts the group: with nine complete devices and one found on the radio,
    // removal is the only entry left.
    const bool restricted = std::any_of(selection_.begin(), selection_.end(), [](const CComp* c) {
        return IsAdopted(*c) || c->IsSpecialKind32To40() || !IsComplete(*c);
    });
    // A virtual device takes away the entries that measure or load, but viewing, areas, copying
    // and settings stay, as they work on the project alone.
    const bool anyVirtual = std::any_of(selection_.begin(), selection_.end(),
                                        [](const CComp* c) { return IsVirtual(*c); });

    auto menu = std::make_unique<PopupMenu>();
    if (restricted) {
        menu->Add(kRemoveSelected, "Ausgewählte Geräte entfernen");
    } else {
        menu->Add(kReceptionOfDevice, "Empfangsqualität von diesem Gerät anzeigen");
        menu->Add(kReceptionOfGroup, "Empfangsqualität der selektierten Gruppe anzeigen");
        menu->Add(kReceptionTable, "Empfangsqualität zur Gruppe als Tabelle anzeigen");
        if (!anyVirtual) {
            menu->AddSeparator();
            menu->Add(kReadReceptionToGroup, "Empfangsqualität zur Gruppe neu ermitteln");
            menu->Add(kReadReceptionWithinGroup,
                      "Empfangsqualität innerhalb der Gruppe neu ermitteln");
        }
        if (doc_->rootLevel && !doc_->rootLevel->children.empty()) {
            menu->AddSeparator();
            AddAreaSubmenu(*menu, *doc_->rootLevel, nullptr);
        }
        menu->AddSeparator();
        menu->Add(kCopySelected, "Ausgewählte Geräte kopieren");
        menu->AddSeparator();
        // The clicked device decides here, not the group, because it becomes the sensor whose
        // targets are configured.
        if (clicked.HasTargetTable())
            menu->Add(kMultiSwitch, "Konfigurieren der Mehrfachschaltung");
        menu->Add(kGroupBasicSettings, "Gruppe Grundeinstellung konfigurieren");
        menu->AddSeparator();
        menu->Add(kRemoveSelected, "Ausgewählte Geräte entfernen");
        if (!anyVirtual) {
            menu->Add(kLoadChanges, "Änderungen in ausgewählte Geräte laden");
            menu->Add(kLoadBasicSettingsToSelection,
                      "Grundeinstellungen in ausgewählte Geräte laden");
        }
    }
    // What needs the gateway is greyed without one: loading or measuring the group, and emptying
    // the devices' connections in the project without their resets, which would part them.
    GreyRefusedEntries(*menu->Menu(), CommandMenu::Selection, doc_->Services(),
                       doc_->IsGatewayConnected());
    const int chosen = menu->Track(StateOfPlan(), mapToGlobal(point));
    // The choice is a plain number by now, so the menu can go before a command opens a dialog of
    // its own.
    DestroyMenuTree(std::move(menu));

    // Area choices are tested first and with the full value, since AssignSelectionArea needs it
    // whole and masking could make it look like one of the ids above.
    if (IsAreaCommand(chosen)) {
        AssignSelectionArea(chosen);
        return true;
    }
    switch (chosen & 0xFF) {
        case kReceptionOfDevice:
        case kReceptionOfGroup:
            Plan(StateOfPlan()).viewFilter = kFilterReception;
            // Both entries use the same filter. The highlighted device tells them apart: the
            // clicked one for a single device, null for the group, which also clears an earlier
            // highlight.
            Plan(StateOfPlan()).highlighted =
                (chosen & 0xFF) == kReceptionOfDevice ? &clicked : nullptr;
            UpdateAllViews();
            return false;
        // No undo step here: EditLinkQuality takes its own, and only if its commit finds a change.
        case kReceptionTable:
            EditLinkQuality(clicked);
            break;
        case kReadReceptionToGroup:
            // Only the reachability bit is cleared, so the other blocks of the device keep their
            // read state. The target and the request flag are all that is set here; the reading
            // itself follows later.
            clicked.readMask &= ~loadblocks::kReachability;
            doc_->singleTarget = &clicked;
            doc_->deferredReadInRequest = 1;
            PushUndoSnapshot(ServicesOfPlan(), false);
            break;
        case kReadReceptionWithinGroup:
            // A null target sets this apart from the case above, where one device is named. The
            // phase goes back to None so that the operation starts from its beginning.
            doc_->singleTarget = nullptr;
            OperationState(StateOfPlan()).kind = OperationKind::ReceptionQuality;
            OperationState(StateOfPlan()).phase = OperationPhase::None;
            doc_->deferredReadInRequest = 1;
            PushUndoSnapshot(ServicesOfPlan(), false);
            break;
        case kCopySelected:
            CopySelection();
            return false;
        case kMultiSwitch:
            return ConfigureMultiSwitch(clicked);
        case kGroupBasicSettings:
            return ConfigureGroupBasicSettings(clicked);
        case kRemoveSelected:
            RemoveSelection();
            break;
        case kLoadChanges:
            LoadSelectionChanges();
            break;
        case kLoadBasicSettingsToSelection:
            LoadSelectionBasicSettings();
            break;
        default:
            update();
            return false;
    }
    return true;
}

void CPlanListCtrl::AssignSelectionArea(int value) {
    // Comparing neighbours is enough to find a mixed group: for areas A, A, B the second pair
    // differs. The question comes before the first assignment, so any answer but Yes leaves all
    // devices as they were.
    const bool differ =
        selection_.size() > 1 && std::adjacent_find(selection_.begin(), selection_.end(),
                                                    [](const CComp* a, const CComp* b) {
                                                        return b->IsInDifferentArea(a) == 1;
                                                    }) != selection_.end();
    if (differ && ShowMessage(UiOf(ServicesOfPlan()), text::kAreasDiffer,
                              MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    for (CComp* comp : selection_) ApplyAreaCommand(*comp, value);
    // One snapshot after the loop makes the whole group a single undo step.
    PushUndoSnapshot(ServicesOfPlan(), false);
    UpdateAllViews();
}

void CPlanListCtrl::CopySelection() {
    CZinkoDoc::CopyBuffer& buffer = doc_->copyBuffer;
    // A fresh buffer drops the previous copy, including its ids and size.
    buffer = CZinkoDoc::CopyBuffer();
    QRect bounds;
    for (CComp* comp : selection_) {
        buffer.ids.push_back(comp->id);
        int item = -1;
        // A device without an icon is still copied by id but adds nothing to the bounds. Uniting
        // with a null QRect gives the other one, so the first icon found starts the bounds.
        if (FindItemByCompId(comp->id, &item)) bounds = bounds.united(ItemIconRect(item));
    }
    // QRect::right() is left + width - 1: an icon at 10 that is 32 wide reports 41, and the added
    // 1 gives the exclusive edge 42.
    PlanRect rect{bounds.left(), bounds.top(), bounds.right() + 1, bounds.bottom() + 1};
    if (bounds.isNull()) rect = {};
    if (Modes(StateOfPlan()).zoom50) ZoomRectToFull(rect);
    buffer.reference = {rect.left, rect.top};
    buffer.width = rect.Width();
    buffer.height = rect.Height();
}

bool CPlanListCtrl::ConfigureMultiSwitch(CComp& sensor) {
    // All other selected devices are taken as actuators of the clicked sensor, so a second device
    // with a target table would make the roles unclear.
    const bool secondSensor =
        std::any_of(selection_.begin(), selection_.end(),
                    [&](const CComp* c) { return c != &sensor && c->HasTargetTable(); });
    if (secondSensor) {
        ShowMessage(UiOf(ServicesOfPlan()), text::kSeveralSensors, MB_OK | MB_ICONWARNING);
        setFocus();
        return false;
    }
    // A sensor with at most one slot skips the channel dialog and uses channel 0.
    int channel = 0;
    if (sensor.targetSlots > 1) {
        std::vector<const CComp*> actuators;
        for (const CComp* c : selection_) {
            if (c != &sensor) actuators.push_back(c);
        }
        CSensorChannelDlg dialog(UiOf(doc_->Services()), sensor, doc_->comps, actuators,
                                 CSensorChannelDlg::kSelectedActuators, window());
        if (dialog.DoModal() != IDOK) {
            setFocus();
            return false;
        }
        channel = dialog.channel;
    }
    // The range check stands before the call, so EditGroupFunctions never gets a channel outside
    // the table: with 4 slots 0 to 3 pass, and with 0 slots the max still admits channel 0.
    const bool changed = channel >= 0 && channel < std::max(sensor.targetSlots, 1) &&
                         EditGroupFunctions(sensor, channel);
    if (changed) PushUndoSnapshot(ServicesOfPlan(), false);
    setFocus();
    return changed;
}

bool CPlanListCtrl::ConfigureGroupBasicSettings(CComp& clicked) {
    const bool mixed = std::adjacent_find(selection_.begin(), selection_.end(),
                                          [](const CComp* a, const CComp* b) {
                                              return a->type != b->type;
                                          }) != selection_.end();
    if (mixed) {
        ShowMessage(UiOf(ServicesOfPlan()), text::kMixedKinds, MB_OK | MB_ICONWARNING);
        setFocus();
        return false;
    }
    const int kind = selection_.front()->type;
    const devicesettings::SettingsRule* rule = devicesettings::SettingsRuleOf(kind);
    const bool groupKind = std::find(std::begin(kGroupDialogKinds), std::end(kGroupDialogKinds),
                                     kind) != std::end(kGroupDialogKinds);
    // Both tests are needed: the list says whether the kind's window can serve a group, and the
    // rule is dereferenced just below.
    if (!groupKind || !rule) {
        ShowMessage(UiOf(ServicesOfPlan()), text::kKindWithoutGroupDialog, MB_OK | MB_ICONWARNING);
        return false;
    }
    return RunGroupWindow(clicked, *rule);
}

// With selection mode on the window sets up every selected device of its kind. As the settings
// window, it reaches the devices through one commit: a Cancel gives every record back, an OK
// marks only the blocks whose bytes changed and takes an undo step only for a change.
bool CPlanListCtrl::RunGroupWindow(CComp& clicked, const devicesettings::SettingsRule& rule) {
    DeviceDialogRequest request{clicked, *doc_, this, window()};
    std::vector<const CComp*> group(selection_.begin(), selection_.end());
    group.push_back(&clicked);
    // The commit has to exist before the dialog runs, since Restore and CommitFinal both refer to
    // the state the records had before it.
    WindowCommit commit(*doc_, DevicesAndLinked(*doc_, group));
    commit.About(clicked);
    if (RunDeviceDialog(commit, rule.dialog, request) == DialogEnd::Cancelled) {
        commit.Restore();
        return false;
    }
    if (!commit.CommitFinal()) return false;
    PushUndoSnapshot(ServicesOfPlan(), false);
    return true;
}

void CPlanListCtrl::RemoveSelection() {
    // The consequences of all devices are gathered into one value, so the user confirms once for
    // the group. Virtual devices are left out.
    int consequences = 0;
    for (CComp* comp : selection_) {
        if (!IsVirtual(*comp)) consequences |= RecalcConnectionsOf(*doc_, comp, true, true, false);
    }
    bool changedCase = false;
    bool passwordCase = false;
    for (const CComp* comp : selection_) {
        if (!IsLoadedDevice(doc_->State(), *comp)) continue;
        if (!comp->password.empty() && comp->IsBlockRead(loadblocks::kPassword, false)) {
            passwordCase = true;
        } else {
            changedCase = true;
        }
    }
    if (consequences != 0 && !ConfirmDeleteDevices(nullptr, consequences)) return;
    // IDNO stands when no question is asked, which happens only if no selected device is a loaded
    // one. If both cases occur, the question about the basic settings wins and the password
    // question is not asked.
    int answer = IDNO;
    constexpr unsigned kQuestion = MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2;
    if (changedCase) {
        answer = ShowMessage(UiOf(ServicesOfPlan()), text::kLoadBasicSettingsFirst, kQuestion);
    } else if (passwordCase) {
        answer = ShowMessage(UiOf(ServicesOfPlan()), text::kDeletePasswordsFirst, kQuestion);
    }
    if (answer == IDCANCEL) return;

    const std::vector<CComp*> group = selection_;  // leaves the plan one by one
    // From here the document's selection holds only the devices that wait for their reset; those
    // deleted at once must not appear in it.
    doc_->selection.clear();
    for (CComp* comp : group) {
        if (IsAdopted(*comp) || IsVirtual(*comp)) {
            DeleteComp(comp, false, true);
        } else if (!IsComplete(*comp) || !comp->IsBlockPending(doc_->State(), loadblocks::kAll) ||
                   answer != IDYES) {
            DeleteComp(comp, true, true);
        } else {
            // Reset first: the load's end takes the device off the plan.
            comp->SetPassword("");
            // The bits are added, so whatever was already pending for the device stays pending.
            comp->pendingMask |= loadblocks::kClearAreas | loadblocks::kPassword;
            doc_->selection.push_back(comp);
            doc_->pendingRemovals.push_back(comp);
            doc_->singleTarget = doc_->selection.front();
            doc_->deferredLoadRequest = 1;
        }
    }
    PushUndoSnapshot(ServicesOfPlan(), false);
    UpdateAllViews();
}

void CPlanListCtrl::LoadSelectionChanges() {
    // The document gets its own copy of the group, as the load runs later, when the plan's
    // selection may have changed.
    doc_->selection.assign(selection_.begin(), selection_.end());
    doc_->singleTarget = doc_->selection.empty() ? nullptr : doc_->selection.front();
    doc_->deferredLoadRequest = 1;
    PushUndoSnapshot(ServicesOfPlan(), false);
    UpdateAllViews();
}

void CPlanListCtrl::LoadSelectionBasicSettings() {
    // Tested before any question or reset, so a refusal leaves the devices' data untouched.
    if (!doc_->IsGatewayConnected() || IsTransferRunning(StateOfPlan())) return;
    int consequences = 0;
    for (CComp* comp : selection_)
        consequences |= RecalcConnectionsOf(*doc_, comp, true, true, true);
    // Declining here ends the command before the connections are recalculated with the fourth
    // argument false and before any device data is reset.
    if (consequences != 0 && !ConfirmDeleteDevices(nullptr, consequences)) return;
    doc_->selection.clear();
    for (CComp* comp : selection_) {
        if (RecalcConnectionsOf(*doc_, comp, true, false, true) != 0) ShowRouteFailures(*doc_);
        // The resets come before the device is queued, so the deferred load finds the default data
        // in place.
        comp->ResetDeviceData();
        comp->roomManager.Reset(doc_->Codes());
        comp->fbDisplay.ResetToDefaults(doc_->Codes());
        doc_->selection.push_back(comp);
        doc_->singleTarget = doc_->selection.front();
        doc_->deferredLoadRequest = 1;
    }
    PushUndoSnapshot(ServicesOfPlan(), false);
    UpdateAllViews();
}

// The plan's settings dispatch: the dialog or property sheet of a component's kind, the version
// check before the Divo-Zovavez's and the meter interface's sheets, and what follows an OK.

#include <memory>
#include <string>

#include "app/PlanListCtrl.h"
#include "comm/DeviceServices.h"
#include "dialogs/DeviceDialogRegistry.h"
#include "images/DeviceText.h"
#include "images/WindowCommit.h"
#include "model/DeviceInfoTexts.h"
#include "model/DeviceSettingsRules.h"
#include "model/DeviceTypes.h"
#include "model/UndoHistory.h"
#include "model/ZinkoDoc.h"
#include "platform/Ui.h"
#include "ui/Controls.h"
#include "ui/FieldLetters.h"
#include "ui/PropertySheet.h"

namespace ds = devicesettings;

void CPlanListCtrl::OpenDeviceSettings(CComp& comp) {
    const ds::SettingsRule* rule = ds::SettingsRuleOf(comp.type);
    if (!doc_ || !rule) return;
    switch (rule->form) {
        case ds::SettingsForm::Dialog:
        case ds::SettingsForm::DataPointView:
            RunSettingsDialog(comp, *rule);
            return;
        case ds::SettingsForm::RoomManagerSheet:
            RunSettingsSheet(comp, ds::RoomManagerSheet(comp, *doc_, ds::HasModemOption(comp)),
                             rule->followUp);
            return;
        case ds::SettingsForm::DisplayRemoteSheet:
            RunSettingsSheet(comp, ds::DisplayRemoteSheet(), rule->followUp);
            return;
        case ds::SettingsForm::MeterSheet:
            RunSettingsSheet(comp, ds::MeterSheet(), rule->followUp);
            return;
        case ds::SettingsForm::HeatingSheet:
            RunSettingsSheet(comp, ds::HeatingSheet(comp.type), rule->followUp);
            return;
    }
}

int CPlanListCtrl::CheckDeviceVersion(CComp& comp, std::string& versionText) {
    return doc_ ? ::CheckDeviceVersion(*doc_, comp, versionText) : kVersionNotCheckedNoGateway;
}

WindowReach CPlanListCtrl::DeviceWindowReach(const CComp& comp) const {
    std::vector<const CComp*> devices{&comp};
    if (InSelectionMode()) devices.insert(devices.end(), selection_.begin(), selection_.end());
    return DevicesAndLinked(*doc_, devices);
}

void CPlanListCtrl::RunSettingsDialog(CComp& comp, const ds::SettingsRule& rule) {
    DeviceDialogRequest request{comp, *doc_, this, window()};
    request.displayOnly = rule.form == ds::SettingsForm::DataPointView;
    WindowCommit commit(*doc_, DeviceWindowReach(comp));
    commit.About(comp);
    const DialogEnd end = RunDeviceDialog(commit, rule.dialog, request);
    // Older push buttons show their settings but cannot take them.
    if (end == DialogEnd::Cancelled || comp.swMajor < rule.minVersion) {
        commit.Restore();
        return;
    }
    FinishDeviceDialog(comp, rule.followUp, end, commit);
}

void CPlanListCtrl::FinishDeviceDialog(CComp& comp, const ds::FollowUp& followUp,
                                       DialogEnd end, WindowCommit& commit) {
    // Each device is marked with what its load would write differently; a window that changed
    // nothing leaves no undo step and nothing to save.
    const bool changed = commit.CommitFinal();
    if (followUp.load && end == DialogEnd::AcceptedForLoad) ds::ArmDeviceLoad(*doc_, comp);
    if (followUp.refreshIcon) UpdateCompIcon(comp);
    if (followUp.updateViews) UpdateViewsAfterWindow(commit);
    if (!changed) return;
    if (followUp.snapshot) {
        PushUndoSnapshot(ServicesOfPlan(), false);
    } else {
        doc_->SetModifiedFlag();
    }
}

namespace {

// The Divo-Zovavez's pages build the same controls for every device of a type, version and set
// of pages: its many pages are measured once per such sheet, and later built as they are shown.
std::string RoomManagerSheetKey(const CComp& comp, const ds::SheetPlan& plan) {
    std::string key = std::to_string(comp.type) + '|' + comp.roomManager.versionText + '|' +
                      std::to_string(comp.roomManager.characterSet);
    for (const ds::SheetPage& page : plan.pages) key += '|' + std::to_string(page.resource);
    return key;
}

}  // namespace

// The pages edit the component in place; every OK or apply commits (marking what the load would
// write differently) and takes its undo copy, so applied changes go into the device whichever
// button closes the sheet. Its version check never keeps the sheet from opening: its outcome is
// only shown on its page.
void CPlanListCtrl::RunSettingsSheet(CComp& comp, const ds::SheetPlan& plan,
                                     const ds::FollowUp& followUp) {
    if (!HasSheetPages(ServicesOfPlan().State(), plan)) {
        ShowDialogNotAvailable(UiOf(ServicesOfPlan()));
        return;
    }
    QString versionCheckText;
    if (plan.versionCheckPage != 0) {
        std::string versionRead;
        const int result = CheckDeviceVersion(comp, versionRead);
        versionCheckText = QStr(VersionCheckText(result, versionRead));
    }
    // Every settings window carries the device's name.
    PropertySheet sheet(QStr(comp.GetName()), window());
    // A Divo-Zovavez shows its texts in the code page of its character set.
    if (devicetypes::IsRoomManagerType(comp.type)) {
        SetDeviceTextCodePage(&sheet, DeviceTextCodePage(comp.roomManager.characterSet));
        sheet.SetSizeKey(RoomManagerSheetKey(comp, plan));
    }
    for (const ds::SheetPage& page : plan.pages) {
        const DevicePageRequest request{
            comp,
            *doc_,
            page.index,
            QStr(page.caption),
            plan.timeSwitchPagePresent,
            page.resource == plan.versionCheckPage ? versionCheckText : QString(),
        };
        std::unique_ptr<PropertyPage> made = MakeDevicePage(page.resource, request);
        if (!made) {
            ShowDialogNotAvailable(UiOf(ServicesOfPlan()));
            return;
        }
        sheet.AddPage(made.release());
    }
    WindowCommit commit(*doc_, DeviceWindowReach(comp));
    commit.About(comp);
    bool applied = false;
    sheet.SetAppliedHandler([&] {
        // A page asks for an undo copy at its own flags; only a changed record takes one.
        if (!commit.Commit()) {
            sheet.DropUndoSnapshot();
            return;
        }
        applied = true;
        if (followUp.snapshot) sheet.RequestUndoSnapshot();
    });
    // A Cancel gives back what the pages changed since the last apply, marks included.
    if (sheet.DoModal() != IDOK) commit.Restore();
    if (!applied) return;
    ds::FollowUp afterSheet = followUp;
    afterSheet.snapshot = false;  // taken with each apply
    FinishDeviceDialog(comp, afterSheet, DialogEnd::Accepted, commit);
}

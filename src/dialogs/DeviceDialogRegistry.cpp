/*
 * Maps resource numbers to the functions that run a dialog or build a sheet page, and lets menus
 * ask beforehand whether a device's settings can be opened. Both maps and the run hook live in the
 * ProgramState that is passed in or reached through the document, so each state has its own set.
 * Registration has to fill the maps first; both run functions then meet in RunRegisteredDialog,
 * where a null commit marks a dialog that may only ask.
 */
#include "dialogs/DeviceDialogRegistry.h"

#include <algorithm>
#include <map>

#include "images/WindowCommit.h"
#include "model/Comp.h"
#include "model/DeviceActionTextIds.h"
#include "model/ZinkoDoc.h"
#include "platform/ProgramServices.h"
#include "platform/Ui.h"
#include "ui/PropertySheet.h"

namespace {

// The dialogs layer's part of the program state: the registries, filled at the program's start
// with what each window type is, and the hook that hears of every device dialog run. A test's
// program state starts without any and ends with what it registered.
struct DialogsState {
    std::map<int, DeviceDialogRunner> dialogs;
    std::map<int, DevicePageFactory> pages;
    std::function<void(const DeviceDialogRun&)> runHook;
};

std::function<void(const DeviceDialogRun&)>& DialogRunHook(ProgramState& state) {
    return state.Layer<DialogsState>().runHook;
}

std::map<int, DeviceDialogRunner>& Dialogs(ProgramState& state) {
    return state.Layer<DialogsState>().dialogs;
}

std::map<int, DevicePageFactory>& Pages(ProgramState& state) {
    return state.Layer<DialogsState>().pages;
}

template <class Map, class Value>
void Register(Map& map, int resource, Value value) {
    // An empty function is never stored, so finding a key is enough to know that its function can
    // be called; a second registration for the same number replaces the first.
    if (value) {
        map[resource] = std::move(value);
    } else {
        map.erase(resource);
    }
}

}  // namespace

bool IsAskingDeviceDialog(int resource) {
    return std::find(std::begin(kAskingDeviceDialogs), std::end(kAskingDeviceDialogs), resource) !=
           std::end(kAskingDeviceDialogs);
}

void RegisterDeviceDialog(ProgramState& state, int resource, DeviceDialogRunner runner) {
    Register(Dialogs(state), resource, std::move(runner));
}

void RegisterDevicePage(ProgramState& state, int resource, DevicePageFactory factory) {
    Register(Pages(state), resource, std::move(factory));
}

// Only the two maps are emptied; the run hook stays set.
void ClearDeviceDialogs(ProgramState& state) {
    Dialogs(state).clear();
    Pages(state).clear();
}

bool HasDeviceDialog(ProgramState& state, int resource) {
    return Dialogs(state).count(resource) != 0;
}

bool HasDevicePage(ProgramState& state, int resource) {
    return Pages(state).count(resource) != 0;
}

// One missing page makes the whole sheet unavailable, while a plan without pages counts as
// complete, as all_of is true for an empty range.
bool HasSheetPages(ProgramState& state, const devicesettings::SheetPlan& plan) {
    return std::all_of(plan.pages.begin(), plan.pages.end(),
                       [&state](const auto& page) { return HasDevicePage(state, page.resource); });
}

bool HasSettingsDialogFor(const CComp& comp, const CZinkoDoc& doc) {
    namespace ds = devicesettings;
    const ds::SettingsRule* rule = ds::SettingsRuleOf(comp.type);
    if (!rule) return false;
    // The switch has no default, so a form without a case of its own ends in the false below and
    // counts as missing.
    switch (rule->form) {
        case ds::SettingsForm::Dialog:
        case ds::SettingsForm::DataPointView:
            return HasDeviceDialog(doc.State(), rule->dialog);
        case ds::SettingsForm::RoomManagerSheet:
            return HasSheetPages(doc.State(), ds::RoomManagerSheet(comp, doc, ds::HasModemOption(comp)));
        case ds::SettingsForm::DisplayRemoteSheet:
            return HasSheetPages(doc.State(), ds::DisplayRemoteSheet());
        case ds::SettingsForm::MeterSheet:
            return HasSheetPages(doc.State(), ds::MeterSheet());
        case ds::SettingsForm::HeatingSheet:
            return HasSheetPages(doc.State(), ds::HeatingSheet(comp.type));
    }
    return false;
}

bool HasOemDialogFor(ProgramState& state, const CComp& comp) {
    const devicesettings::OemRule* rule = devicesettings::OemRuleOf(comp.type);
    return rule && HasDeviceDialog(state, rule->dialog);
}

namespace {

// The one place that runs a registered dialog; `commit` is null for a dialog that only asks.
DialogEnd RunRegisteredDialog(const WindowCommit* commit, int resource,
                              DeviceDialogRequest& request) {
    std::map<int, DeviceDialogRunner>& dialogs = Dialogs(request.doc.State());
    const auto it = dialogs.find(resource);
    if (it == dialogs.end()) {
        ShowDialogNotAvailable(UiOf(request.doc.Services()));
        return DialogEnd::Cancelled;
    }
    // A registered dialog 227 with a null commit, for example, ends here as cancelled and without
    // a message, since only 264, 265 and 2110 pass.
    if (!commit && !IsAskingDeviceDialog(resource)) return DialogEnd::Cancelled;
    // A copy: the dialog may register or remove dialogs while it runs.
    const DeviceDialogRunner runner = it->second;
    // The report comes just before the run and after the checks above, so a refused or missing
    // dialog is not reported. With a null commit the `&&` stops before Holds() and gives false.
    if (const auto& hook = DialogRunHook(request.doc.State())) {
        hook({resource, &request.comp, commit && commit->Holds(request.comp)});
    }
    // The request goes on by reference, so what the dialog stores behind its pointers reaches the
    // opener.
    return runner(request);
}

}  // namespace

DialogEnd RunDeviceDialog(WindowCommit& commit, int resource, DeviceDialogRequest& request) {
    return RunRegisteredDialog(&commit, resource, request);
}

DialogEnd ShowDeviceDialog(int resource, DeviceDialogRequest& request) {
    return RunRegisteredDialog(nullptr, resource, request);
}

void SetDeviceDialogRunHook(ProgramState& state,
                            std::function<void(const DeviceDialogRun&)> hook) {
    // There is one hook per state: a new one replaces the old, and an empty function turns the
    // reports off.
    DialogRunHook(state) = std::move(hook);
}

std::unique_ptr<PropertyPage> MakeDevicePage(int resource, const DevicePageRequest& request) {
    std::map<int, DevicePageFactory>& pages = Pages(request.doc.State());
    const auto it = pages.find(resource);
    // Unlike a missing dialog, a missing page brings no message; the caller gets null and has to
    // deal with it.
    return it != pages.end() ? it->second(request) : nullptr;
}

void ShowDialogNotAvailable(Ui& ui) {
    ShowMessage(ui, device_text::kDialogNotAvailable, MB_OK | MB_ICONINFORMATION);
}

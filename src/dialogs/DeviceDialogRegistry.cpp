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

// The registries: filled once at start-up with what each window type is, the same for every
// program state.
std::map<int, DeviceDialogRunner>& Dialogs() {
    static std::map<int, DeviceDialogRunner> dialogs;
    return dialogs;
}

// The dialogs layer's part of the program state: the hook that hears of every device dialog run.
struct DialogsState {
    static constexpr StateSlot kSlot = StateSlot::Dialogs;
    std::function<void(const DeviceDialogRun&)> runHook;
};

std::function<void(const DeviceDialogRun&)>& DialogRunHook(ProgramState& state) {
    return state.Layer<DialogsState>().runHook;
}

std::map<int, DevicePageFactory>& Pages() {
    static std::map<int, DevicePageFactory> pages;
    return pages;
}

template <class Map, class Value>
void Register(Map& map, int resource, Value value) {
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

void RegisterDeviceDialog(int resource, DeviceDialogRunner runner) {
    Register(Dialogs(), resource, std::move(runner));
}

void RegisterDevicePage(int resource, DevicePageFactory factory) {
    Register(Pages(), resource, std::move(factory));
}

void ClearDeviceDialogs() {
    Dialogs().clear();
    Pages().clear();
}

bool HasDeviceDialog(int resource) {
    return Dialogs().count(resource) != 0;
}

bool HasDevicePage(int resource) {
    return Pages().count(resource) != 0;
}

bool HasSheetPages(const devicesettings::SheetPlan& plan) {
    return std::all_of(plan.pages.begin(), plan.pages.end(),
                       [](const auto& page) { return HasDevicePage(page.resource); });
}

bool HasSettingsDialogFor(const CComp& comp, const CZinkoDoc& doc) {
    namespace ds = devicesettings;
    const ds::SettingsRule* rule = ds::SettingsRuleOf(comp.type);
    if (!rule) return false;
    switch (rule->form) {
        case ds::SettingsForm::Dialog:
        case ds::SettingsForm::DataPointView:
            return HasDeviceDialog(rule->dialog);
        case ds::SettingsForm::RoomManagerSheet:
            return HasSheetPages(ds::RoomManagerSheet(comp, doc, ds::HasModemOption(comp)));
        case ds::SettingsForm::DisplayRemoteSheet:
            return HasSheetPages(ds::DisplayRemoteSheet());
        case ds::SettingsForm::MeterSheet:
            return HasSheetPages(ds::MeterSheet());
        case ds::SettingsForm::HeatingSheet:
            return HasSheetPages(ds::HeatingSheet(comp.type));
    }
    return false;
}

bool HasOemDialogFor(const CComp& comp) {
    const devicesettings::OemRule* rule = devicesettings::OemRuleOf(comp.type);
    return rule && HasDeviceDialog(rule->dialog);
}

namespace {

// The one place that runs a registered dialog; `commit` is null for a dialog that only asks.
DialogEnd RunRegisteredDialog(const WindowCommit* commit, int resource,
                              DeviceDialogRequest& request) {
    const auto it = Dialogs().find(resource);
    if (it == Dialogs().end()) {
        ShowDialogNotAvailable(UiOf(request.doc.Services()));
        return DialogEnd::Cancelled;
    }
    if (!commit && !IsAskingDeviceDialog(resource)) return DialogEnd::Cancelled;
    // A copy: the dialog may register or remove dialogs while it runs.
    const DeviceDialogRunner runner = it->second;
    if (const auto& hook = DialogRunHook(request.doc.State())) {
        hook({resource, &request.comp, commit && commit->Holds(request.comp)});
    }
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
    DialogRunHook(state) = std::move(hook);
}

std::unique_ptr<PropertyPage> MakeDevicePage(int resource, const DevicePageRequest& request) {
    const auto it = Pages().find(resource);
    return it != Pages().end() ? it->second(request) : nullptr;
}

void ShowDialogNotAvailable(Ui& ui) {
    ShowMessage(ui, device_text::kDialogNotAvailable, MB_OK | MB_ICONINFORMATION);
}

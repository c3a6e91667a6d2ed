#pragma once
// The device dialogs and the pages of the device sheets, by resource number.
//
// The settings, OEM, service and network dialogs of the device kinds and the pages of their
// property sheets belong to their own parts of the program. Each registers here how it is run
// (a dialog) or built (a page); the plan's device commands find them through this one place and
// tell the user when one is not there. A dialog's runner builds the dialog for the request, runs
// it modally and reports how it ended; the commands then do what follows.
//
// A dialog that can change a device runs only under the window commit that takes its work to the
// devices: its runner is reached through RunDeviceDialog with that commit and no other way. The
// dialogs that only ask (they give values back to their opener and change no record) may run
// without one, through ShowDeviceDialog.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QString>

#include "model/DeviceSettingsRules.h"

class CComp;
class CZinkoDoc;
class PropertyPage;
class Ui;
class QWidget;
class WindowCommit;
struct ProgramState;

// What a device dialog asks of the plan it was opened from (the plan control is one).
class DevicePlan {
public:
    virtual ~DevicePlan() = default;
    // The plan's selection mode is on: a dialog then edits the selection group.
    virtual bool InSelectionMode() const = 0;
    // The components selected in selection mode, in the plan's order.
    virtual const std::vector<CComp*>& Selection() const = 0;
    // The component of the plan's item with the id; null when the plan shows none.
    virtual CComp* FindItemByCompId(std::uint32_t id, int* index = nullptr) const = 0;
    // Draws the component's icon again after its settings changed.
    virtual bool UpdateCompIcon(const CComp& comp) = 0;
};

// How a device dialog ended: cancelled, "OK" (accepted, not to be loaded now) or "OK + Laden"
// (the single accept button of the service dialogs counts as this one).
enum class DialogEnd { Cancelled, Accepted, AcceptedForLoad };

// The key of an energy meter interface as dialog 2110 gives it back. The opener wipes it.
struct MepKeyEntry {
    bool mak = false;  // "MAK" chosen, else "MBK"
    std::string key;   // the hexadecimal digits typed after the fixed "0x"
};

// The date and the time of day dialog 265 gives back (time values, seconds since 1970).
struct TimeDateEntry {
    std::int32_t date = 0;
    std::int32_t time = 0;
};

// What a device dialog is given.
struct DeviceDialogRequest {
    CComp& comp;
    CZinkoDoc& doc;
    DevicePlan* plan = nullptr;  // the plan control (the actuator dialogs list its icons)
    QWidget* parent = nullptr;
    bool displayOnly = false;  // the data-point picker only lists the data points in use
    // Dialog 224 edits these six values; the opener fills them and takes them back.
    devicesettings::RadioTestValues* testValues = nullptr;
    // Dialog 2110 gives the key back here.
    MepKeyEntry* mepKey = nullptr;
    // Dialog 265 gives the chosen date and time back here.
    TimeDateEntry* timeDate = nullptr;
    // The group edit of actuator functions: the actuator dialog applies the function chosen for
    // this sensor channel to every selected actuator of its kind.
    CComp* groupSensor = nullptr;
    int groupChannel = -1;
};

// What a page of a device sheet is given.
struct DevicePageRequest {
    CComp& comp;
    CZinkoDoc& doc;
    int index = 0;    // the room or energy input of the page
    QString caption;  // the caption the sheet gives it; empty: the page's own
    // The scenes, logic-link and Bluetooth alarm pages offer the time switches.
    bool timeSwitchPagePresent = false;
    // The outcome of the version check, for the page that shows it.
    QString versionCheckText;
};

using DeviceDialogRunner = std::function<DialogEnd(DeviceDialogRequest&)>;
using DevicePageFactory = std::function<std::unique_ptr<PropertyPage>(const DevicePageRequest&)>;

// The dialogs that change no record: "Neue Software laden..." (264: the infrared download keeps
// nothing in the project), "Zeit+Datum laden..." (265: the date and time go back to the opener)
// and the energy meter interface's key (2110: the opener writes it into the device, the project
// never keeps it).
inline constexpr int kAskingDeviceDialogs[] = {264, 265, 2110};
bool IsAskingDeviceDialog(int resource);

// The registries belong to the program state: the application fills its own at start-up, a test
// fills the fresh state it runs on, and what it registers ends with it.
//
// Registers (or, with an empty function, removes) the dialog or page of a resource number.
void RegisterDeviceDialog(ProgramState& state, int resource, DeviceDialogRunner runner);
void RegisterDevicePage(ProgramState& state, int resource, DevicePageFactory factory);
// Forgets every registration.
void ClearDeviceDialogs(ProgramState& state);

bool HasDeviceDialog(ProgramState& state, int resource);
bool HasDevicePage(ProgramState& state, int resource);
// Whether every page of the sheet is there.
bool HasSheetPages(ProgramState& state, const devicesettings::SheetPlan& plan);

// Whether what the settings command (the OEM command) would open for the component is there, so
// that a menu can grey an entry whose dialog is missing; false also for kinds without one.
bool HasSettingsDialogFor(const CComp& comp, const CZinkoDoc& doc);
bool HasOemDialogFor(ProgramState& state, const CComp& comp);

// Runs the dialog while `commit` holds what it may change; when it is not there yet, the user is
// told and it counts as cancelled.
DialogEnd RunDeviceDialog(WindowCommit& commit, int resource, DeviceDialogRequest& request);
// Runs one of the asking dialogs; any other is not run (it counts as cancelled): it needs its
// commit.
DialogEnd ShowDeviceDialog(int resource, DeviceDialogRequest& request);

// What a test learns of every dialog run: its resource, its device, and whether a commit held
// that device while it ran (always false for an asking dialog).
struct DeviceDialogRun {
    int resource = 0;
    const CComp* comp = nullptr;
    bool committed = false;
};
void SetDeviceDialogRunHook(ProgramState& state,
                            std::function<void(const DeviceDialogRun&)> hook);
// Builds the page; null when it is not there.
std::unique_ptr<PropertyPage> MakeDevicePage(int resource, const DevicePageRequest& request);
// Tells the user that a dialog of this kind is not there yet.
void ShowDialogNotAvailable(Ui& ui);

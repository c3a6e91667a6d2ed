#pragma once
// The base of every device settings dialog.
//
// Life: the opener builds the dialog, Setup() hands it what the registry's request carries
// (component, document, plan, icons, group sensor) and Run() shows it modally and says how it
// ended. OnInitDialog (call the base first) fills the controls from the model; the title, the
// state of "OK + Laden" and the deferred check belong to the base. Accepting always runs in this
// order: UpdateData(true), CheckValues(), WriteBack(), EndDialog(IDOK); a failed exchange or check
// keeps the dialog open and writes nothing. "OK" (1049) sets the without-load flag, then accepts;
// "OK + Laden" (1) accepts with the flag as it is, so the opener loads the device at once unless
// WriteBack set the flag itself (most main dialogs do). Enter is "OK", never a load. "Abbrechen"
// writes nothing.
//
// "OK + Laden" is shown only by the dialogs whose options offer it, and is enabled only while a
// gateway interface is open. In the plan's selection mode the dialog edits every component of
// its type in the selection group: GroupMembers() walks them for WriteBack.

#include <cstdint>
#include <functional>
#include <vector>

#include <QPixmap>
#include <QString>

#include "dialogs/DeviceDialogRegistry.h"
#include "model/LoadBlocks.h"
#include "platform/Ui.h"
#include "ui/Dialog.h"

class CComp;
class CZinkoDoc;
class QBoxLayout;
class QPushButton;
struct ProgramServices;

// The plan's device icons by image index and size (the actuator dialogs' sensor lists show them).
using DeviceIconList = QPixmap (*)(int index, int size, bool virtualDevice);

struct DeviceDialogOptions {
    // "OK + Laden" is shown (enabled only while a gateway interface is open, see below).
    bool offersOkAndLoad = false;
    // Cleared only where "OK + Laden" is the dialog's one accept button (the meter interface's
    // communication parameters): it must accept without a gateway too; the load it arms then
    // refuses as the menu command does.
    bool okAndLoadNeedsGateway = true;
    // 100 ms after it opened, the dialog tells once whether an actuator it sends to has to get
    // its basic settings first (the sensor dialogs).
    bool deferredCheck = false;
};

class DeviceDialog : public Dialog {
    Q_OBJECT
public:
    static constexpr int kOkAndLoad = IDOK;  // "OK + Laden"
    static constexpr int kOkOnly = 1049;     // "OK"
    static constexpr int kInfo = 57670;      // the help command
    static constexpr int kDeferredCheckTimer = 1;
    static constexpr int kDeferredCheckMs = 100;
    static constexpr int kBasicSettingsFirst = 62208;

    DeviceDialog(int resource, DeviceDialogOptions options, QWidget* parent = nullptr);
    ~DeviceDialog() override;

    // Takes the component, the document, the plan (and with it the icons) and the group sensor.
    void Setup(const DeviceDialogRequest& request);
    // Runs the dialog modally: cancelled, accepted with "OK", or with "OK + Laden".
    DialogEnd Run();

    // Set by the opener before the dialog runs.
    CComp* comp = nullptr;
    CZinkoDoc* doc = nullptr;
    DevicePlan* plan = nullptr;
    DeviceIconList icons = nullptr;
    CComp* groupSensor = nullptr;  // selection mode: the multi-switch's sensor, or none
    int groupChannel = 0;
    // 1: accepted with "OK" only, the device is not to be loaded now.
    std::uint8_t withoutLoad = 0;

    bool OnCommand(int id) override;

    // The set the dialog runs under: its document's (the opener sets it before the dialog runs).
    ProgramServices& ServicesOfDialog() const;
    // Its document's program once the opener set it.
    ProgramServices& Program() const override;
    // Whether the plan's selection mode is on (the dialog then edits the selection group).
    bool InSelectionMode() const;
    // The other members of the selection group of the component's own type, in the plan's order
    // (null entries and the component itself skipped); empty outside selection mode.
    std::vector<CComp*> GroupMembers() const;
    // "%s", "Gruppe (%s)" or "Mehrfachschaltung (%s)".
    QString DialogTitle() const;

protected:
    // In selection mode: `copy` gives every other group member the dialog's values (the window's
    // commit marks what their loads then write differently). Nothing outside selection mode.
    void ApplyToGroup(const std::function<void(CComp&)>& copy);

    // Where the derived dialog puts its controls; the buttons stand at the right.
    QBoxLayout* Body() const { return body_; }
    QPushButton* OkAndLoadButton() const { return okAndLoad_; }

    bool OnInitDialog() override;
    // The accept order above; derived dialogs override the steps, not OnOK.
    void OnOK() final;
    // The dialog's own checks after the data exchange; false keeps it open (the user was told).
    virtual bool CheckValues() { return true; }
    // Writes the controls' values into the model.
    virtual void WriteBack() = 0;

    void OnTimer(int timerId) override;

private:
    void BuildButtons();
    void RunDeferredCheck();
    void ShowHelp();

    int resource_;
    DeviceDialogOptions options_;
    QBoxLayout* body_ = nullptr;
    QBoxLayout* buttons_ = nullptr;
    QPushButton* okAndLoad_ = nullptr;
};

// The registry's runner of a device dialog class: builds it, sets it up and runs it.
template <class D>
DialogEnd OpenDeviceDialog(DeviceDialogRequest& request) {
    D dialog(request.parent);
    dialog.Setup(request);
    return dialog.Run();
}

// Whether target slot 0 or 1 of the sensor names a mains-powered actuator of the project that
// has no entry for the sensor yet (its locked settings need the basic settings loaded first).
bool ActuatorLacksSensor(const CComp& sensor, const CZinkoDoc& doc);

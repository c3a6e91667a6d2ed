/*
 * Supplies the frame that the settings dialogs share: room for the derived class on the left, the
 * buttons on the right, and one path by which they are accepted. Setup() must come before Run(),
 * since the title, the load button and the checks read the pointers it stores. Button commands
 * arrive in OnCommand, which notes in `withoutLoad` how the user accepted; OnOK then goes through
 * the steps of the derived class, and Run() turns the result and the flag into a DialogEnd.
 */
#include "dialogs/DeviceDialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/DeviceDialogTexts.h"
#include "model/Comp.h"
#include "model/ZinkoDoc.h"
#include "platform/Format.h"
#include "platform/Ui.h"
#include "ui/Controls.h"
#include "ui/DeviceIcons.h"
#include "ui/DialogHelp.h"
#include "ui/UiStrings.h"

bool ActuatorLacksSensor(const CComp& sensor, const CZinkoDoc& doc) {
    if (!sensor.HasTarget(-1)) return false;
    for (int slot : {0, 1}) {
        if (!sensor.HasTarget(slot)) continue;
        // The entry is dereferenced only after HasTarget(slot) has held; the first slot with a gap
        // decides, so one message covers both.
        const std::uint32_t actuator = sensor.targetEntries[slot]->AdressTarget;
        if (doc.IsSensorMissingInActuator(actuator, sensor.id)) return true;
    }
    return false;
}

DeviceDialog::DeviceDialog(int resource, DeviceDialogOptions options, QWidget* parent)
    : Dialog(resource, parent), resource_(resource), options_(options) {
    auto* outer = new QHBoxLayout(this);
    body_ = new QVBoxLayout;
    buttons_ = new QVBoxLayout;
    outer->addLayout(body_, 1);
    outer->addLayout(buttons_);
    BuildButtons();
}

DeviceDialog::~DeviceDialog() = default;

// Only "OK" is the default button; none of them takes Enter for itself when it has the focus, so
// that Enter always means "OK".
void DeviceDialog::BuildButtons() {
    auto add = [this](int id, const std::string& caption) {
        auto* button = CommandButton(new QPushButton(QStr(caption), this), id);
        button->setAutoDefault(false);
        buttons_->addWidget(button);
        return button;
    };
    okAndLoad_ = add(kOkAndLoad, LoadString(dlg_text::kOkAndLoad));
    add(kOkOnly, LoadString(kStrButtonOk))->setDefault(true);
    add(IDCANCEL, LoadString(kStrButtonCancel));
    add(kInfo, LoadString(dlg_text::kInfo));
    buttons_->addStretch(1);
    okAndLoad_->setVisible(options_.offersOkAndLoad);
    // No document is known during construction, so the button starts disabled and OnInitDialog
    // settles its state.
    okAndLoad_->setEnabled(false);
}

void DeviceDialog::Setup(const DeviceDialogRequest& request) {
    comp = &request.comp;
    doc = &request.doc;
    plan = request.plan;
    // Icons come only together with a plan, so a null plan also means a null icon function.
    icons = request.plan ? &DeviceIconPixmap : nullptr;
    groupSensor = request.groupSensor;
    groupChannel = request.groupChannel;
}

DialogEnd DeviceDialog::Run() {
    if (DoModal() != IDOK) return DialogEnd::Cancelled;
    return withoutLoad ? DialogEnd::Accepted : DialogEnd::AcceptedForLoad;
}

ProgramServices& DeviceDialog::ServicesOfDialog() const {
    return doc->Services();
}

ProgramServices& DeviceDialog::Program() const {
    return doc ? doc->Services() : Dialog::Program();
}

bool DeviceDialog::InSelectionMode() const {
    return plan && plan->InSelectionMode();
}

std::vector<CComp*> DeviceDialog::GroupMembers() const {
    std::vector<CComp*> members;
    if (!InSelectionMode() || !comp) return members;
    for (CComp* member : plan->Selection()) {
        // With a selection of A (type 5), null, the component itself (type 5) and B (type 7), only
        // A is kept.
        if (member && member != comp && member->type == comp->type) members.push_back(member);
    }
    return members;
}

void DeviceDialog::ApplyToGroup(const std::function<void(CComp&)>& copy) {
    if (!InSelectionMode() || !comp) return;
    // GroupMembers() returns a list of its own, so `copy` may change the plan's selection without
    // upsetting this loop.
    for (CComp* member : GroupMembers()) copy(*member);
}

QString DeviceDialog::DialogTitle() const {
    const std::string name = comp ? comp->GetName() : std::string();
    if (!InSelectionMode()) return QStr(name);
    if (groupSensor)
        return QStr(Format(LoadString(dlg_text::kTitleMultiSwitch), groupSensor->GetName()));
    return QStr(Format(LoadString(dlg_text::kTitleGroup), name));
}

bool DeviceDialog::OnInitDialog() {
    Dialog::OnInitDialog();
    setWindowTitle(DialogTitle());
    okAndLoad_->setEnabled(!options_.okAndLoadNeedsGateway || (doc && doc->IsGatewayConnected()));
    if (options_.deferredCheck) SetTimer(kDeferredCheckTimer, kDeferredCheckMs);
    return true;
}

bool DeviceDialog::OnCommand(int id) {
    switch (id) {
        case kOkOnly:
            withoutLoad = 1;
            OnOK();
            return true;
        // kOkAndLoad has the value of IDOK, so a plain IDOK command also lands here.
        case kOkAndLoad:
            // Only the shown and enabled button loads; any other way to this command is "OK".
            if (!okAndLoad_->isVisible() || !okAndLoad_->isEnabled()) withoutLoad = 1;
            OnOK();
            return true;
        case kInfo:
            ShowHelp();
            return true;
        default:
            return Dialog::OnCommand(id);
    }
}

void DeviceDialog::OnOK() {
    if (!UpdateData(true)) return;
    if (!CheckValues()) return;
    // The model is written before the dialog ends, so the opener finds the new values, and a
    // `withoutLoad` set by this step, as soon as Run() returns.
    WriteBack();
    EndDialog(IDOK);
}

void DeviceDialog::OnTimer(int timerId) {
    if (timerId != kDeferredCheckTimer) return;
    KillTimer(kDeferredCheckTimer);  // once per opening
    // The timer is already stopped here; otherwise it could fire again while the message box is
    // open and bring up a second one.
    RunDeferredCheck();
}

void DeviceDialog::RunDeferredCheck() {
    if (comp && doc && ActuatorLacksSensor(*comp, *doc)) {
        ShowMessage(UiOf(ServicesOfDialog()), kBasicSettingsFirst, MB_OK);
    }
}

void DeviceDialog::ShowHelp() {
    ShowDialogHelp(resource_);
}

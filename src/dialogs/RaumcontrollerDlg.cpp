#include "dialogs/RaumcontrollerDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

#include "dialogs/SensorDialogTexts.h"
#include "model/Comp.h"
#include "model/ZinkoDoc.h"
#include "platform/Ui.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/TimeSlider.h"
#include "ui/UserTouch.h"

namespace {

// The controller's two send-parameter sets: the first shown by `slider`, the second (the OEM
// window's) not here.
SendStepSet FirstSendSet(CRaumcontroller& r, const QSlider* slider) {
    return {
        slider,
        {&r.sendStep, &r.sendParameter1, &r.sendParameter2, &r.sendParameter3, &r.sendParameter4}};
}
SendStepSet SecondSendSet(CRaumcontroller& r) {
    return {nullptr,
            {&r.secondSendStep, &r.secondSendParameter1, &r.secondSendParameter2,
             &r.secondSendParameter3, &r.secondSendParameter4}};
}

// The controller's temperature offset is the component's measurement value 16.
constexpr int kOffsetValue = 16;

}  // namespace

CRaumcontrollerDlg::CRaumcontrollerDlg(QWidget* parent) : DeviceDialog(kResource, {}, parent) {
    namespace t = sensor_text;
    auto* grid = new QGridLayout;
    mode_ = MakeModeRadios(this, this, kSendCommands, t::kSendTemperature);
    grid->addWidget(mode_.commands, 0, 0, 1, 3);
    grid->addWidget(mode_.values, 1, 0, 1, 3);
    switch1_ = AddValueRow(grid, 2, this, t::kSwitchPoint1, kSwitchPoint1, t::kDegrees);
    switch2_ = AddValueRow(grid, 3, this, t::kSwitchPoint2, kSwitchPoint2, t::kDegrees);
    comfort_ = AddValueRow(grid, 4, this, t::kComfort, kComfort, t::kDegrees);
    eco_ = AddValueRow(grid, 5, this, t::kEco, kEco, t::kDegrees);
    hysteresis_ = AddValueRow(grid, 6, this, t::kHysteresis, kHysteresis, t::kDegrees);
    step_ = AddMeasuringSlider(grid, 7, this, QStringLiteral("step"));
    dialOffset_ = AddValueRow(grid, 8, this, t::kDialOffset, kDialOffset, t::kDegrees);
    temperatureOffset_ =
        AddValueRow(grid, 9, this, t::kTemperatureOffset, kTemperatureOffset, t::kDegrees);
    cyclic_ = AddCyclicRow(grid, 10, this, QStringLiteral("cyclic"));

    heatingBoxes_ = AddHeatingBoxes(grid, 11, this);

    Body()->addLayout(grid);
    Body()->addWidget(MakeInternalSendInfo(this));
    Body()->addStretch(1);

    for (QAbstractButton* button : {static_cast<QAbstractButton*>(mode_.commands),
                                    static_cast<QAbstractButton*>(mode_.values),
                                    static_cast<QAbstractButton*>(heatingBoxes_.heating)}) {
        OnUserChange(button, [this] {
            UpdateData(true);
            ApplyVisibility();
        });
    }
    OnUserChange(cyclic_.check, [this] {
        UpdateData(true);
        ApplyCyclicRule();
    });
}

bool CRaumcontrollerDlg::OnInitDialog() {
    const CRaumcontroller& r = comp->raumcontroller;
    modeValue_ = r.sendMode;
    cyclicValue_ = r.cyclicSending;
    heating_ = r.heatingActuatorMode;
    hysteresisValue_ = ShownTenths(r.hysteresis);
    LoadRoomSetPoints(ShownSwitchPoint(r.setPoint1), ShownSwitchPoint(r.setPoint2), points_);
    temperatureOffsetValue_ = ShownTenths(comp->Aux(kOffsetValue));
    dialOffsetValue_ = ShownTenths(r.wheelOffset);
    storedCyclicTime_ = r.cyclicInterval;
    DeviceDialog::OnInitDialog();

    // The step follows from the stored send parameters; the model keeps its own until OK.
    CRaumcontroller steps;
    steps.CopyFrom(r);
    steps.FindSendSteps();
    step_.slider->setValue(steps.sendStep);
    MarkFilled(step_.slider);
    // Once connected, the controller's mode is fixed.
    EnableRadios(mode_, !comp->HasTarget(-1));
    ApplyVisibility();
    SetTimer(kDeferredCheckTimer, kDeferredCheckMs);
    return true;
}

void CRaumcontrollerDlg::ApplyVisibility() {
    ShowHeatingBoxes(heatingBoxes_, !InSelectionMode());
    const bool commands = modeValue_ == 0;
    const bool secondPoint = comp->swMajor >= kSecondPointVersion;
    ShowRow(switch1_, commands);
    ShowRow(hysteresis_, commands);
    ShowSendStepSlider(step_, !commands);
    ShowRow(switch2_, commands && secondPoint);
    ShowRow(comfort_, HeatingActuator());
    ShowRow(eco_, HeatingActuator());
    ShowRow(dialOffset_, secondPoint && !commands && !HeatingActuator());
    if (InSelectionMode()) ApplyGroupRules();
    ApplyCyclicRule();
}

void CRaumcontrollerDlg::ApplyGroupRules() {
    const bool connected = AnyInGroup(*this, [](const CComp& m) { return m.HasTarget(-1); });
    const bool mixedModes =
        GroupDiffers(*this, [](const CComp& m) { return m.raumcontroller.sendMode; });
    const bool old =
        AnyInGroup(*this, [](const CComp& m) { return m.swMajor < kSecondPointVersion; });
    const bool mixedHeating =
        GroupDiffers(*this, [](const CComp& m) { return m.raumcontroller.heatingActuatorMode; });
    if (connected) ShowRadios(mode_, false);
    const bool modeFixedApart = connected && mixedModes;
    if (modeFixedApart) {
        ShowRow(switch1_, false);
        ShowRow(hysteresis_, false);
        ShowSendStepSlider(step_, false);
    }
    if (old || modeFixedApart) {
        ShowRow(switch2_, false);
        ShowRow(dialOffset_, false);
    }
    if (mixedHeating) {
        ShowRow(comfort_, false);
        ShowRow(eco_, false);
        ShowRow(dialOffset_, false);
        HideCyclicRow(cyclic_);
    }
}

void CRaumcontrollerDlg::ApplyCyclicRule() {
    ApplyRoomCyclicRule(cyclic_, cyclicValue_ != 0, storedCyclicTime_, HeatingActuator());
}

// Only target slot 0 counts: the controller has one channel.
void CRaumcontrollerDlg::OnTimer(int timerId) {
    if (timerId != kDeferredCheckTimer) return;
    KillTimer(kDeferredCheckTimer);  // once per opening
    if (!comp || !doc || !comp->HasTarget(0)) return;
    if (doc->IsSensorMissingInActuator(comp->targetEntries[0]->AdressTarget, comp->id)) {
        ShowMessage(kBasicSettingsFirst, MB_OK);
    }
}

// Every field is read and checked, shown or not.
void CRaumcontrollerDlg::DoDataExchange(DataExchange& dx) {
    dx.Radio(kSendCommands, modeValue_);
    dx.Check(cyclic_.check, cyclicValue_);
    dx.Check(heatingBoxes_.heating, heating_);
    ExchangeTenths(dx, switch1_, points_.switch1, kMinSwitchPoint, kMaxSwitchPoint);
    ExchangeTenths(dx, switch2_, points_.switch2, kMinSwitchPoint, kMaxSwitchPoint);
    ExchangeTenths(dx, comfort_, points_.comfort, kMinSetPoint, kMaxSetPoint);
    ExchangeTenths(dx, eco_, points_.eco, kMinSetPoint, kMaxSetPoint);
    ExchangeTenths(dx, hysteresis_, hysteresisValue_, kMinHysteresis, kMaxHysteresis);
    ExchangeTenths(dx, dialOffset_, dialOffsetValue_, -kMaxOffset, kMaxOffset);
    ExchangeTenths(dx, temperatureOffset_, temperatureOffsetValue_, -kMaxOffset, kMaxOffset);
}

void CRaumcontrollerDlg::WriteBack() {
    withoutLoad = 1;
    CRaumcontroller& r = comp->raumcontroller;
    r.sendMode = modeValue_;
    r.cyclicSending = cyclicValue_;
    // Fields the user left alone keep their stored values, also ones outside the typing range.
    const bool heating = HeatingActuator();
    // With the heating-actuator flag, mode 0 shows a switch point beside the set point that keeps
    // the same stored value: what the user typed into either is stored (the set point first).
    r.setPoint1 = ShownTouchedValue(switch1_, r.setPoint1, StoredSwitchPoint(points_.switch1));
    if (heating)
        r.setPoint1 = ShownTouchedValue(comfort_, r.setPoint1, StoredSwitchPoint(points_.comfort));
    r.hysteresis = ShownTouchedValue(hysteresis_, r.hysteresis, StoredTenths(hysteresisValue_));
    comp->Aux(kOffsetValue) = ShownTouchedValue(temperatureOffset_, comp->Aux(kOffsetValue),
                                           StoredTenths(temperatureOffsetValue_));
    r.cyclicInterval =
        TouchedValue(cyclic_.slider, r.cyclicInterval, TimeSliderValue(cyclic_.slider));
    ApplyMovedSteps(r, false);
    r.setPoint2 = ShownTouchedValue(switch2_, r.setPoint2, StoredSwitchPointPlain(points_.switch2));
    if (heating)
        r.setPoint2 = ShownTouchedValue(eco_, r.setPoint2, StoredSwitchPointPlain(points_.eco));
    r.wheelOffset = ShownTouchedValue(dialOffset_, r.wheelOffset, StoredTenths(dialOffsetValue_));
    r.heatingActuatorMode = heating_;
    ApplyToGroup([this](CComp& member) { CopyToMember(member); });
}

// The step of the slider if the user moved it, with the parameters it decides; otherwise both
// sets of send parameters stay exactly as the controller holds them. A group member takes only
// what a shown slider says.
void CRaumcontrollerDlg::ApplyMovedSteps(CRaumcontroller& r, bool member) const {
    const QSlider* slider = member ? ShownSlider(step_, this) : step_.slider;
    ApplyTouchedSendSteps({FirstSendSet(r, slider), SecondSendSet(r)}, [&r, this] {
        r.FindSendSteps();
        r.sendStep = step_.slider->value();
        r.ApplySendSteps();
    });
}

// What a member takes: what the user changed, as the lead stored it; it keeps everything else.
void CRaumcontrollerDlg::CopyToMember(CComp& member) const {
    const CRaumcontroller& from = comp->raumcontroller;
    CRaumcontroller& to = member.raumcontroller;
    const bool heating = HeatingActuator();
    CopyChangedSwitchSettings(from, to, this,
                              {mode_, (heating ? comfort_ : switch1_).edit,
                               (heating ? eco_ : switch2_).edit, hysteresis_.edit, cyclic_});
    ApplyMovedSteps(to, true);
    // The temperature offset reaches a member even where the dialog hides it.
    member.Aux(kOffsetValue) =
        TouchedValue(temperatureOffset_.edit, member.Aux(kOffsetValue), comp->Aux(kOffsetValue));
    TakeChanged(dialOffset_.edit, this, to.wheelOffset, from.wheelOffset);
}

#include "dialogs/RCFeuchteDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

#include "dialogs/SensorDialogTexts.h"
#include "model/Comp.h"
#include "platform/StringTable.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/TimeSlider.h"
#include "ui/UserTouch.h"

namespace {

namespace t = sensor_text;

constexpr double kMaxDialOffset = 15.0;
constexpr double kMinHumidity = 0.0;
constexpr double kMaxHumidity = 100.0;

QGroupBox* Group(QWidget* parent, int caption, const char* name) {
    auto* group = new QGroupBox(QStr(LoadString(caption)), parent);
    group->setObjectName(QString::fromLatin1(name));
    return group;
}

}  // namespace

CRCFeuchteDlg::CRCFeuchteDlg(QWidget* parent)
    : DeviceDialog(kResource, {.deferredCheck = true}, parent) {
    auto* row = new QHBoxLayout;
    row->addWidget(BuildTemperature());
    row->addWidget(BuildHumidity(), 0, Qt::AlignTop);
    Body()->addLayout(row);
    Body()->addStretch(1);

    for (QAbstractButton* button : {static_cast<QAbstractButton*>(mode_.commands),
                                    static_cast<QAbstractButton*>(mode_.values),
                                    static_cast<QAbstractButton*>(humidityMode_.commands),
                                    static_cast<QAbstractButton*>(humidityMode_.values),
                                    static_cast<QAbstractButton*>(heatingBoxes_.heating)}) {
        OnUserChange(button, [this] {
            UpdateData(true);
            ApplyVisibility();
        });
    }
    for (QCheckBox* box : {cyclic_.check, humidityCyclic_.check}) {
        OnUserChange(box, [this] {
            UpdateData(true);
            ApplyCyclicRules();
        });
    }
}

QWidget* CRCFeuchteDlg::BuildTemperature() {
    QGroupBox* group = Group(this, t::kTemperatureGroup, "temperature");
    auto* grid = new QGridLayout(group);
    mode_ = MakeModeRadios(this, group, kSendCommands, t::kSendTemperature);
    grid->addWidget(mode_.commands, 0, 0, 1, 3);
    grid->addWidget(mode_.values, 1, 0, 1, 3);
    switch1_ = AddValueRow(grid, 2, group, t::kSwitchPoint1, kSwitchPoint1, t::kDegrees);
    switch2_ = AddValueRow(grid, 3, group, t::kSwitchPoint2, kSwitchPoint2, t::kDegrees);
    comfort_ = AddValueRow(grid, 4, group, t::kComfortShort, kComfort, t::kDegrees);
    eco_ = AddValueRow(grid, 5, group, t::kEco, kEco, t::kDegrees);
    hysteresis_ = AddValueRow(grid, 6, group, t::kHysteresisBoth, kHysteresis, t::kDegrees);
    step_ = AddMeasuringSlider(grid, 7, group, QStringLiteral("step"));
    cyclic_ = AddCyclicRow(grid, 8, group, QStringLiteral("cyclic"));
    temperatureOffset_ =
        AddValueRow(grid, 9, group, t::kTemperatureOffset, kTemperatureOffset, t::kDegrees);
    dialOffset_ = AddValueRow(grid, 10, group, t::kDialOffset, kDialOffset, t::kDegrees);

    heatingBoxes_ = AddHeatingBoxes(grid, 11, group);
    grid->setRowStretch(12, 1);
    return group;
}

QWidget* CRCFeuchteDlg::BuildHumidity() {
    QGroupBox* group = Group(this, t::kHumidityGroup, "humidity");
    auto* grid = new QGridLayout(group);
    humidityMode_ = MakeModeRadios(this, group, kHumiditySendCommands, t::kSendHumidity);
    grid->addWidget(humidityMode_.commands, 0, 0, 1, 3);
    grid->addWidget(humidityMode_.values, 1, 0, 1, 3);
    humiditySwitch_ =
        AddValueRow(grid, 2, group, t::kSwitchPoint, kHumiditySwitchPoint, t::kPercent);
    humidityHysteresis_ =
        AddValueRow(grid, 3, group, t::kHysteresis, kHumidityHysteresis, t::kPercent);
    humidityStep_ = AddMeasuringSlider(grid, 4, group, QStringLiteral("humidityStep"));
    humidityCyclic_ = AddCyclicRow(grid, 5, group, QStringLiteral("humidityCyclic"));
    humidityOffset_ = AddValueRow(grid, 6, group, t::kHumidityOffset, kHumidityOffset, t::kPercent);
    grid->setRowStretch(7, 1);
    return group;
}

bool CRCFeuchteDlg::OnInitDialog() {
    const CRCFeuchte& h = comp->rcFeuchte;
    heating_ = h.heatingActuatorMode;
    modeValue_ = h.sendMode;
    humidityModeValue_ = h.humiditySendMode;
    cyclicValue_ = h.cyclicSending;
    humidityCyclicValue_ = h.humidityCyclicSending;
    LoadRoomSetPoints(ShownSwitchPoint16(h.setPoint1), ShownSwitchPoint16(h.setPoint2), points_);
    humiditySwitchValue_ = ShownTenths(h.humiditySwitchPoint);
    hysteresisValue_ = ShownTenths(h.hysteresis);
    humidityHysteresisValue_ = ShownTenths(h.humidityHysteresis);
    temperatureOffsetValue_ = ShownTenths(h.temperatureOffset);
    humidityOffsetValue_ = ShownTenths(h.humidityOffset);
    dialOffsetValue_ = ShownTenths(h.wheelOffset);
    storedCyclicTime_ = h.cyclicInterval;
    DeviceDialog::OnInitDialog();

    // The steps follow from the stored send parameters; the model keeps its own until OK.
    CRCFeuchte steps;
    steps.CopyFrom(h);
    steps.FindSendSteps();
    step_.slider->setValue(steps.sendStep);
    humidityStep_.slider->setValue(steps.humiditySendStep);
    MarkFilled(step_.slider);
    MarkFilled(humidityStep_.slider);
    // A connected channel's mode is fixed: slot 0 sends the temperature, slot 1 the humidity.
    EnableRadios(mode_, !comp->HasTarget(0));
    EnableRadios(humidityMode_, !comp->HasTarget(1));
    ApplyVisibility();
    return true;
}

void CRCFeuchteDlg::ApplyVisibility() {
    ShowHeatingBoxes(heatingBoxes_, !InSelectionMode());
    const bool commands = modeValue_ == 0;
    ShowRow(switch1_, commands);
    ShowRow(switch2_, commands);
    ShowRow(hysteresis_, commands);
    ShowSendStepSlider(step_, !commands);
    ShowRow(comfort_, HeatingActuator());
    ShowRow(eco_, HeatingActuator());
    ShowRow(dialOffset_, !commands && !HeatingActuator());
    const bool humidityCommands = humidityModeValue_ == 0;
    ShowRow(humiditySwitch_, humidityCommands);
    ShowRow(humidityHysteresis_, humidityCommands);
    ShowSendStepSlider(humidityStep_, !humidityCommands);
    if (InSelectionMode()) ApplyGroupRules();
    ApplyCyclicRules();
}

void CRCFeuchteDlg::ApplyGroupRules() {
    const bool temperatureConnected =
        AnyInGroup(*this, [](const CComp& m) { return m.HasTarget(0); });
    const bool humidityConnected = AnyInGroup(*this, [](const CComp& m) { return m.HasTarget(1); });
    const bool mixedModes =
        GroupDiffers(*this, [](const CComp& m) { return m.rcFeuchte.sendMode; });
    const bool mixedHumidityModes =
        GroupDiffers(*this, [](const CComp& m) { return m.rcFeuchte.humiditySendMode; });
    const bool mixedHeating =
        GroupDiffers(*this, [](const CComp& m) { return m.rcFeuchte.heatingActuatorMode; });
    if (temperatureConnected) {
        ShowRadios(mode_, false);
        if (mixedModes) {
            for (const ValueRow* row : {&switch1_, &switch2_, &hysteresis_, &dialOffset_}) {
                ShowRow(*row, false);
            }
            ShowSendStepSlider(step_, false);
        }
    }
    if (mixedHeating) {
        ShowRow(comfort_, false);
        ShowRow(eco_, false);
        ShowRow(dialOffset_, false);
        HideCyclicRow(cyclic_);
    }
    if (humidityConnected) {
        ShowRadios(humidityMode_, false);
        if (mixedHumidityModes) {
            ShowRow(humiditySwitch_, false);
            ShowRow(humidityHysteresis_, false);
            ShowSendStepSlider(humidityStep_, false);
        }
    }
}

// The temperature as the room controller's; the humidity always up to 18 hours.
void CRCFeuchteDlg::ApplyCyclicRules() {
    ApplyRoomCyclicRule(cyclic_, cyclicValue_ != 0, storedCyclicTime_, HeatingActuator());
    ApplyCyclicRule(humidityCyclic_, humidityCyclicValue_ != 0,
                    comp->rcFeuchte.humidityCyclicInterval, kMaxCyclicMinutes);
}

// Every field is read and checked, shown or not.
void CRCFeuchteDlg::DoDataExchange(DataExchange& dx) {
    dx.Radio(kSendCommands, modeValue_);
    dx.Radio(kHumiditySendCommands, humidityModeValue_);
    dx.Check(cyclic_.check, cyclicValue_);
    dx.Check(humidityCyclic_.check, humidityCyclicValue_);
    dx.Check(heatingBoxes_.heating, heating_);
    ExchangeTenths(dx, switch1_, points_.switch1, kMinSwitchPoint, kMaxSwitchPoint);
    ExchangeTenths(dx, switch2_, points_.switch2, kMinSwitchPoint, kMaxSwitchPoint);
    ExchangeTenths(dx, comfort_, points_.comfort, kMinSetPoint, kMaxSetPoint);
    ExchangeTenths(dx, eco_, points_.eco, kMinSetPoint, kMaxSetPoint);
    ExchangeTenths(dx, hysteresis_, hysteresisValue_, kMinHysteresis, kMaxHysteresis);
    ExchangeTenths(dx, temperatureOffset_, temperatureOffsetValue_, -kMaxOffset, kMaxOffset);
    ExchangeTenths(dx, dialOffset_, dialOffsetValue_, -kMaxDialOffset, kMaxDialOffset);
    ExchangeTenths(dx, humiditySwitch_, humiditySwitchValue_, kMinHumidity, kMaxHumidity);
    ExchangeTenths(dx, humidityHysteresis_, humidityHysteresisValue_, kMinHysteresis,
                   kMaxHysteresis);
    ExchangeTenths(dx, humidityOffset_, humidityOffsetValue_, -kMaxOffset, kMaxOffset);
}

void CRCFeuchteDlg::WriteBack() {
    withoutLoad = 1;
    CRCFeuchte& h = comp->rcFeuchte;
    h.sendMode = modeValue_;
    h.humiditySendMode = humidityModeValue_;
    // Fields the user left alone keep their stored values, also ones outside the typing range.
    const bool heating = HeatingActuator();
    // With the heating-actuator flag, mode 0 shows a switch point beside the set point that keeps
    // the same stored value: what the user typed into either is stored (the set point first).
    h.setPoint1 = ShownTouchedValue(switch1_, h.setPoint1, StoredSwitchPointPlain(points_.switch1));
    h.setPoint2 = ShownTouchedValue(switch2_, h.setPoint2, StoredSwitchPointPlain(points_.switch2));
    if (heating) {
        h.setPoint1 =
            ShownTouchedValue(comfort_, h.setPoint1, StoredSwitchPointPlain(points_.comfort));
        h.setPoint2 = ShownTouchedValue(eco_, h.setPoint2, StoredSwitchPointPlain(points_.eco));
    }
    h.humiditySwitchPoint = ShownTouchedValue(humiditySwitch_, h.humiditySwitchPoint,
                                         StoredTenthsPlain(humiditySwitchValue_));
    h.hysteresis =
        ShownTouchedValue(hysteresis_, h.hysteresis, StoredTenthsPlain(hysteresisValue_));
    h.humidityHysteresis = ShownTouchedValue(humidityHysteresis_, h.humidityHysteresis,
                                        StoredTenthsPlain(humidityHysteresisValue_));
    h.temperatureOffset = ShownTouchedValue(temperatureOffset_, h.temperatureOffset,
                                       StoredTenthsPlain(temperatureOffsetValue_));
    h.humidityOffset = ShownTouchedValue(humidityOffset_, h.humidityOffset,
                                    StoredTenthsPlain(humidityOffsetValue_));
    h.wheelOffset =
        ShownTouchedValue(dialOffset_, h.wheelOffset, StoredTenthsPlain(dialOffsetValue_));
    h.cyclicSending = cyclicValue_;
    h.cyclicInterval =
        TouchedValue(cyclic_.slider, h.cyclicInterval, TimeSliderValue(cyclic_.slider));
    h.humidityCyclicSending = humidityCyclicValue_;
    h.humidityCyclicInterval = TouchedValue(humidityCyclic_.slider, h.humidityCyclicInterval,
                                            TimeSliderValue(humidityCyclic_.slider));
    ApplyMovedSteps(h, false);
    h.heatingActuatorMode = heating_;
    ApplyToGroup([this](CComp& member) { CopyToMember(member); });
}

// The steps of the sliders the user moved, with the parameters they decide; the scan intervals
// follow both steps; every other set, the OEM set among them, stays as the controller holds it.
// A group member takes only what a shown slider says.
void CRCFeuchteDlg::ApplyMovedSteps(CRCFeuchte& h, bool member) const {
    auto slider = [&](const SendStepSlider& step) {
        return member ? ShownSlider(step, this) : step.slider;
    };
    const std::vector<SendStepSet> sets{
        {slider(step_), {&h.sendStep, &h.sendParameter1, &h.sendParameter2, &h.sendParameter3}},
        {slider(humidityStep_),
         {&h.humiditySendStep, &h.humiditySendParameter1, &h.humiditySendParameter2,
          &h.humiditySendParameter3}},
        {nullptr,
         {&h.secondSendStep, &h.secondSendParameter1, &h.secondSendParameter2,
          &h.secondSendParameter3}}};
    ApplyTouchedSendSteps(sets, [&h, this] {
        h.FindSendSteps();
        h.sendStep = step_.slider->value();
        h.humiditySendStep = humidityStep_.slider->value();
        h.ApplySendSteps();
    });
}

// What a member takes: what the user changed, as the lead stored it; it keeps everything else.
void CRCFeuchteDlg::CopyToMember(CComp& member) const {
    const CRCFeuchte& from = comp->rcFeuchte;
    CRCFeuchte& to = member.rcFeuchte;
    const bool heating = HeatingActuator();
    CopyChangedSwitchSettings(from, to, this,
                              {mode_, (heating ? comfort_ : switch1_).edit,
                               (heating ? eco_ : switch2_).edit, hysteresis_.edit, cyclic_});
    // Both offsets reach a member even where the dialog hides them.
    to.temperatureOffset =
        TouchedValue(temperatureOffset_.edit, to.temperatureOffset, from.temperatureOffset);
    to.humidityOffset = TouchedValue(humidityOffset_.edit, to.humidityOffset, from.humidityOffset);
    TakeChanged(dialOffset_.edit, this, to.wheelOffset, from.wheelOffset);
    TakeChangedMode(humidityMode_, this, to.humiditySendMode, from.humiditySendMode);
    TakeChanged(humiditySwitch_.edit, this, to.humiditySwitchPoint, from.humiditySwitchPoint);
    TakeChanged(humidityHysteresis_.edit, this, to.humidityHysteresis, from.humidityHysteresis);
    TakeChanged(humidityCyclic_.check, this, to.humidityCyclicSending, from.humidityCyclicSending);
    TakeChanged(humidityCyclic_.slider, this, to.humidityCyclicInterval,
                from.humidityCyclicInterval);
    ApplyMovedSteps(to, true);
}

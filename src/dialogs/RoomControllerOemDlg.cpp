#include "dialogs/RoomControllerOemDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include "dialogs/DeviceDialogTexts.h"
#include "dialogs/SensorDialogTexts.h"
#include "images/HeldRanges.h"
#include "model/Comp.h"
#include "model/EncodedTemperature.h"
#include "platform/StringTable.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/UserTouch.h"

namespace {

// The set point in degrees whose encoded form ((°C + 50) × 10) is the given end of what the
// device's field holds.
double OemSetPointDegrees(std::int64_t encoded) {
    return DecodeTemperature(static_cast<std::int32_t>(encoded));
}

void ExchangeOemSetPoint(DataExchange& dx, const ValueRow& row, double& value,
                         const memberrows::HeldRange& held) {
    ExchangeTenths(dx, row, value, OemSetPointDegrees(held.minimum),
                   OemSetPointDegrees(held.maximum));
}

template <class Data>
int SecondStepFound(const Data& data) {
    Data steps;
    steps.CopyFrom(data);
    steps.FindSendSteps();
    return steps.secondSendStep;
}

// The other steps as their parameters say first, so that applying keeps them.
template <class Data>
void StoreSecondStep(Data& data, int step) {
    data.FindSendSteps();
    data.secondSendStep = step;
    data.ApplySendSteps();
}

}  // namespace

RoomControllerOemDialog::RoomControllerOemDialog(int resource, QWidget* parent)
    : DeviceDialog(resource, {}, parent) {
    namespace t = sensor_text;
    auto* grid = new QGridLayout;
    variantBox_ = new QCheckBox(QStr(LoadString(t::kOemHeatingVariant)), this);
    variantBox_->setObjectName(QStringLiteral("oemVariant"));
    grid->addWidget(variantBox_, 0, 0, 1, 3);
    comfort_ = AddValueRow(grid, 1, this, t::kComfort, kComfort, t::kDegrees);
    eco_ = AddValueRow(grid, 2, this, t::kEco, kEco, t::kDegrees);
    step_ = AddMeasuringSlider(grid, 3, this, QStringLiteral("step"));
    Body()->addLayout(grid);
    auto* note = new QLabel(QStr(LoadString(dlg_text::kKeptAfterReset)), this);
    note->setObjectName(QStringLiteral("keptAfterReset"));
    note->setWordWrap(true);
    Body()->addWidget(note);
    Body()->addStretch(1);
}

// Devices before the OEM set open with it empty: 0.0 °C and the finest step.
bool RoomControllerOemDialog::OnInitDialog() {
    int step = 0;
    if (comp->swMajor >= kOemVersion) {
        const OemFields oem = Fields();
        variant_ = oem.variant;
        comfortValue_ = ShownSwitchPoint16(oem.comfort);
        ecoValue_ = ShownSwitchPoint16(oem.eco);
        step = FoundStep();
    }
    DeviceDialog::OnInitDialog();
    setWindowTitle(QStr(comp->GetName()));
    step_.slider->setValue(step);
    MarkFilled(step_.slider);
    return true;
}

// The OEM set points have no range of their own; only what the device's signed 16-bit field
// cannot hold is refused, rather than stored wrapped: the range is the row's.
void RoomControllerOemDialog::DoDataExchange(DataExchange& dx) {
    dx.Check(variantBox_, variant_);
    const OemHeld held = Held();
    ExchangeOemSetPoint(dx, comfort_, comfortValue_, held.comfort);
    ExchangeOemSetPoint(dx, eco_, ecoValue_, held.eco);
}

// The plan icon shows the variant. The send parameters keep what was stored, on a step or not,
// until the user moves the slider.
void RoomControllerOemDialog::WriteBack() {
    const OemFields oem = Fields();
    oem.variant = variant_;
    oem.comfort = ShownTouchedValue(comfort_, oem.comfort, EncodeTemperature(comfortValue_));
    oem.eco = ShownTouchedValue(eco_, oem.eco, EncodeTemperature(ecoValue_));
    if (UserTouched(step_.slider)) StoreStep(step_.slider->value());
    comp->UpdateIconIndex();
}

RoomControllerOemDialog::OemFields CRaumcontrollerOemDlg::Fields() {
    CRaumcontroller& r = comp->raumcontroller;
    return {r.oemHeatingVariant, r.secondComfort, r.secondEco};
}

RoomControllerOemDialog::OemHeld CRaumcontrollerOemDlg::Held() const {
    return {RoomControllerHeld(&CRaumcontroller::secondComfort),
            RoomControllerHeld(&CRaumcontroller::secondEco)};
}

int CRaumcontrollerOemDlg::FoundStep() const {
    return SecondStepFound(comp->raumcontroller);
}

void CRaumcontrollerOemDlg::StoreStep(int step) {
    StoreSecondStep(comp->raumcontroller, step);
}

RoomControllerOemDialog::OemFields CRCFeuchteOemDlg::Fields() {
    CRCFeuchte& h = comp->rcFeuchte;
    return {h.oemHeatingVariant, h.secondComfort, h.secondEco};
}

RoomControllerOemDialog::OemHeld CRCFeuchteOemDlg::Held() const {
    return {HumidityControllerHeld(&CRCFeuchte::secondComfort),
            HumidityControllerHeld(&CRCFeuchte::secondEco)};
}

int CRCFeuchteOemDlg::FoundStep() const {
    return SecondStepFound(comp->rcFeuchte);
}

void CRCFeuchteOemDlg::StoreStep(int step) {
    StoreSecondStep(comp->rcFeuchte, step);
}

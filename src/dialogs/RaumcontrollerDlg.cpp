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

// The offsets below the send step, the cyclic row last.
constexpr RoomTemperatureChannel::Layout kRoomControllerLayout{
    sensor_text::kComfort,
    sensor_text::kHysteresis,
    {RoomTemperatureChannel::LowerRow::DialOffset,
     RoomTemperatureChannel::LowerRow::TemperatureOffset,
     RoomTemperatureChannel::LowerRow::Cyclic}};

// The switch points read with all 32 bits; the first typed point and the tenths stored with the
// guard.
constexpr RoomTemperatureChannel::Conversions kRoomControllerConversions{
    &ShownSwitchPoint, &StoredSwitchPoint, &StoredTenths};

}  // namespace

CRaumcontrollerDlg::CRaumcontrollerDlg(QWidget* parent) : DeviceDialog(kResource, {}, parent) {
    auto* grid = new QGridLayout;
    temperature_.Build(grid, this, this, kChannelIds, kRoomControllerLayout);
    Body()->addLayout(grid);
    Body()->addWidget(MakeInternalSendInfo(this));
    Body()->addStretch(1);

    const RoomTemperatureChannel& channel = temperature_;
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(channel.mode.commands),
                                    static_cast<QAbstractButton*>(channel.mode.values),
                                    static_cast<QAbstractButton*>(channel.heatingBoxes.heating)}) {
        OnUserChange(button, [this] {
            UpdateData(true);
            ApplyVisibility();
        });
    }
    OnUserChange(channel.cyclic.check, [this] {
        UpdateData(true);
        temperature_.ApplyCyclicRule();
    });
}

bool CRaumcontrollerDlg::OnInitDialog() {
    const CRaumcontroller& r = comp->raumcontroller;
    temperature_.Load(r, comp->Aux(kOffsetValue), kRoomControllerConversions);
    DeviceDialog::OnInitDialog();

    // The step follows from the stored send parameters; the model keeps its own until OK.
    CRaumcontroller steps;
    steps.CopyFrom(r);
    steps.FindSendSteps();
    temperature_.step.slider->setValue(steps.sendStep);
    MarkFilled(temperature_.step.slider);
    // Once connected, the controller's mode is fixed.
    EnableRadios(temperature_.mode, !comp->HasTarget(-1));
    ApplyVisibility();
    SetTimer(kDeferredCheckTimer, kDeferredCheckMs);
    return true;
}

void CRaumcontrollerDlg::ApplyVisibility() {
    temperature_.ApplyVisibility(InSelectionMode(), comp->swMajor >= kSecondPointVersion);
    if (InSelectionMode()) {
        const bool old =
            AnyInGroup(*this, [](const CComp& m) { return m.swMajor < kSecondPointVersion; });
        temperature_.ApplyGroupRules(*this, &CComp::raumcontroller, -1, old);
    }
    temperature_.ApplyCyclicRule();
}

// Only target slot 0 counts: the controller has one channel.
void CRaumcontrollerDlg::OnTimer(int timerId) {
    if (timerId != kDeferredCheckTimer) return;
    KillTimer(kDeferredCheckTimer);  // once per opening
    if (!comp || !doc || !comp->HasTarget(0)) return;
    if (doc->IsSensorMissingInActuator(comp->targetEntries[0]->AdressTarget, comp->id)) {
        ShowMessage(UiOf(ServicesOfDialog()), kBasicSettingsFirst, MB_OK);
    }
}

// Every field is read and checked, shown or not.
void CRaumcontrollerDlg::DoDataExchange(DataExchange& dx) {
    RoomTemperatureChannel& channel = temperature_;
    channel.Exchange(dx);
    ExchangeTenths(dx, channel.dialOffset, channel.dialOffsetValue, -kMaxOffset, kMaxOffset);
    ExchangeTenths(dx, channel.temperatureOffset, channel.temperatureOffsetValue, -kMaxOffset,
                   kMaxOffset);
}

void CRaumcontrollerDlg::WriteBack() {
    withoutLoad = 1;
    CRaumcontroller& r = comp->raumcontroller;
    temperature_.Store(r, kRoomControllerConversions);
    comp->Aux(kOffsetValue) =
        temperature_.StoredTemperatureOffset(comp->Aux(kOffsetValue), kRoomControllerConversions);
    ApplyMovedSteps(r, false);
    ApplyToGroup([this](CComp& member) { CopyToMember(member); });
}

// The step of the slider if the user moved it, with the parameters it decides; otherwise both
// sets of send parameters stay exactly as the controller holds them. A group member takes only
// what a shown slider says.
void CRaumcontrollerDlg::ApplyMovedSteps(CRaumcontroller& r, bool member) const {
    const QSlider* shown = temperature_.step.slider;
    const QSlider* slider = member ? ShownSlider(temperature_.step, this) : shown;
    ApplyTouchedSendSteps({FirstSendSet(r, slider), SecondSendSet(r)}, [&r, shown] {
        r.FindSendSteps();
        r.sendStep = shown->value();
        r.ApplySendSteps();
    });
}

// What a member takes: what the user changed, as the lead stored it; it keeps everything else.
void CRaumcontrollerDlg::CopyToMember(CComp& member) const {
    temperature_.CopyChanged(comp->raumcontroller, member.raumcontroller, this);
    ApplyMovedSteps(member.raumcontroller, true);
    // The temperature offset reaches a member even where the dialog hides it.
    member.Aux(kOffsetValue) = TouchedValue(temperature_.temperatureOffset.edit,
                                            member.Aux(kOffsetValue), comp->Aux(kOffsetValue));
}

#include "dialogs/TempSensorDlg.h"

#include <algorithm>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

#include "dialogs/DeviceDialogTexts.h"
#include "dialogs/DialogParts.h"
#include "dialogs/SensorDialogTexts.h"
#include "model/Comp.h"
#include "model/ZinkoDoc.h"
#include "platform/StringTable.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/TimeSlider.h"
#include "ui/UserTouch.h"

namespace {

// The offsets of the channels are the component's own measurement values 16 and 19.
constexpr int kOffsetValueA = 16;
constexpr int kOffsetValueB = 19;

// The model's fields of one channel.
struct ChannelModel {
    std::int32_t& mode;
    std::int32_t& cyclic;
    std::int32_t& interval;
    std::int32_t& hysteresis;
    std::int32_t& switchPoint;
    std::int32_t& step;
    std::int32_t& offset;
};

ChannelModel ModelOf(CComp& c, int channel) {
    CTempSensor& t = c.tempSensor;
    if (channel == 0) {
        return {t.sendModeA,    t.cyclicSendingA, t.cyclicIntervalA,   t.hysteresisA,
                t.switchPointA, t.sendStepA,      c.Aux(kOffsetValueA)};
    }
    return {t.sendModeB,    t.cyclicSendingB, t.cyclicIntervalB,   t.hysteresisB,
            t.switchPointB, t.sendStepB,      c.Aux(kOffsetValueB)};
}

int Id(int channelAId, int channel) {
    return channelAId + channel * CTempSensorDlg::kChannelBOffset;
}

}  // namespace

CTempSensorDlg::CTempSensorDlg(QWidget* parent)
    : DeviceDialog(kResource, {.deferredCheck = true}, parent) {
    auto* row = new QHBoxLayout;
    for (int channel = 0; channel < kChannels; ++channel) row->addWidget(BuildChannel(channel));
    Body()->addLayout(row);
    Body()->addWidget(MakeInternalSendInfo(this));
    Body()->addStretch(1);
}

QWidget* CTempSensorDlg::BuildChannel(int channel) {
    auto* group = new QGroupBox(
        QStr(LoadString(channel == 0 ? dlg_text::kChannelA : dlg_text::kChannelB)), this);
    group->setObjectName(ChannelName("channel", channel));
    auto* grid = new QGridLayout(group);
    Channel& c = channels_[channel];
    c.mode =
        MakeModeRadios(this, group, Id(kSendCommandsA, channel), sensor_text::kSendTemperature);
    grid->addWidget(c.mode.commands, 0, 0, 1, 3);
    grid->addWidget(c.mode.values, 1, 0, 1, 3);
    c.switchPoint = AddValueRow(grid, 2, group, sensor_text::kSwitchPoint,
                                Id(kSwitchPointA, channel), sensor_text::kDegrees);
    c.hysteresis = AddValueRow(grid, 3, group, sensor_text::kHysteresis, Id(kHysteresisA, channel),
                               sensor_text::kDegrees);
    c.step = AddMeasuringSlider(grid, 4, group, ChannelName("step", channel));
    c.cyclic = AddCyclicRow(grid, 5, group, ChannelName("cyclic", channel));
    c.offset = AddValueRow(grid, 6, group, sensor_text::kOffset, Id(kOffsetA, channel),
                           sensor_text::kDegrees);
    grid->setRowStretch(7, 1);

    for (QRadioButton* radio : {c.mode.commands, c.mode.values}) {
        OnUserChange(radio, [this] {
            UpdateData(true);
            ApplyVisibility();
        });
    }
    OnUserChange(c.cyclic.check, [this, channel] {
        UpdateData(true);
        ApplyCyclicRule(channel);
    });
    return group;
}

bool CTempSensorDlg::OnInitDialog() {
    for (int channel = 0; channel < kChannels; ++channel) {
        const ChannelModel m = ModelOf(*comp, channel);
        values_[channel] = {m.mode, m.cyclic, ShownSwitchPoint16(m.switchPoint),
                            ShownTenths(m.hysteresis), ShownTenths(m.offset)};
    }
    DeviceDialog::OnInitDialog();

    // The steps follow from the stored send parameters; the model keeps its own until OK.
    CTempSensor steps;
    steps.CopyFrom(comp->tempSensor);
    steps.FindSendSteps();
    channels_[0].step.slider->setValue(steps.sendStepA);
    channels_[1].step.slider->setValue(steps.sendStepB);
    for (const Channel& c : channels_) MarkFilled(c.step.slider);
    // A connected channel's mode is fixed.
    for (int channel = 0; channel < kChannels; ++channel) {
        EnableRadios(channels_[channel].mode, !comp->HasTarget(channel));
    }
    ApplyVisibility();
    return true;
}

void CTempSensorDlg::ApplyVisibility() {
    for (int channel = 0; channel < kChannels; ++channel) {
        const Channel& c = channels_[channel];
        const bool commands = values_[channel].mode == 0;
        ShowRow(c.switchPoint, commands);
        ShowRow(c.hysteresis, commands);
        ShowSendStepSlider(c.step, !commands);
    }
    if (InSelectionMode()) ApplyGroupRules();
    for (int channel = 0; channel < kChannels; ++channel) ApplyCyclicRule(channel);
}

// A channel connected in any member keeps every member's mode; with mixed modes besides, what
// belongs to one mode only is left to each member.
void CTempSensorDlg::ApplyGroupRules() {
    for (int channel = 0; channel < kChannels; ++channel) {
        const Channel& c = channels_[channel];
        const bool connected =
            AnyInGroup(*this, [channel](const CComp& m) { return m.HasTarget(channel); });
        const bool mixed = GroupDiffers(*this, [channel](const CComp& m) {
            return channel == 0 ? m.tempSensor.sendModeA : m.tempSensor.sendModeB;
        });
        if (!connected) continue;
        ShowRadios(c.mode, false);
        if (!mixed) continue;
        ShowRow(c.switchPoint, false);
        ShowRow(c.hysteresis, false);
        ShowSendStepSlider(c.step, false);
    }
}

void CTempSensorDlg::ApplyCyclicRule(int channel) {
    ::ApplyCyclicRule(channels_[channel].cyclic, values_[channel].cyclic != 0,
                      ModelOf(*comp, channel).interval, kMaxCyclicMinutes);
}

void CTempSensorDlg::DoDataExchange(DataExchange& dx) {
    // Mode and cyclic flag first: a click reads them even when a value is refused.
    for (int channel = 0; channel < kChannels; ++channel) {
        dx.Radio(Id(kSendCommandsA, channel), values_[channel].mode);
        dx.Check(channels_[channel].cyclic.check, values_[channel].cyclic);
    }
    for (int channel = 0; channel < kChannels; ++channel) {
        const Channel& c = channels_[channel];
        Values& v = values_[channel];
        ExchangeTenths(dx, c.switchPoint, v.switchPoint, kLowestSwitchPoint, kHighestSwitchPoint);
        ExchangeTenths(dx, c.hysteresis, v.hysteresis, kMinHysteresis, kMaxHysteresis);
        ExchangeTenths(dx, c.offset, v.offset, -kMaxOffset, kMaxOffset);
    }
}

// Old sensors cannot send both channels cyclically at different times. The check looks at the
// dialog's values before anything is written, so a refused OK leaves the sensors as they were.
bool CTempSensorDlg::CheckValues() {
    const CyclicRow& a = channels_[0].cyclic;
    const CyclicRow& b = channels_[1].cyclic;
    // Stored settings the user left alone pass as they are.
    if (!AnyTouched({a.check, a.slider, b.check, b.slider})) return true;
    CComp probe;
    probe.type = comp->type;
    probe.swMajor = comp->swMajor;
    probe.tempSensor.cyclicSendingA = values_[0].cyclic;
    probe.tempSensor.cyclicSendingB = values_[1].cyclic;
    if (!doc || !doc->CheckTempSensorCyclicSend(&probe)) return true;
    return CyclicTime(0) == CyclicTime(1);
}

// The stored time until the user moves the slider.
int CTempSensorDlg::CyclicTime(int channel) {
    const QSlider* slider = channels_[channel].cyclic.slider;
    return TouchedValue(slider, ModelOf(*comp, channel).interval, TimeSliderValue(slider));
}

void CTempSensorDlg::WriteBack() {
    withoutLoad = 1;
    for (int channel = 0; channel < kChannels; ++channel) {
        const Values& v = values_[channel];
        const ChannelModel m = ModelOf(*comp, channel);
        m.mode = v.mode;
        m.cyclic = v.cyclic;
        // Fields the user left alone keep their stored values, also ones the field cannot show.
        const Channel& c = channels_[channel];
        m.switchPoint =
            ShownTouchedValue(c.switchPoint, m.switchPoint, StoredSwitchPoint(v.switchPoint));
        m.hysteresis = ShownTouchedValue(c.hysteresis, m.hysteresis, StoredTenths(v.hysteresis));
        m.offset = ShownTouchedValue(c.offset, m.offset, StoredTenths(v.offset));
        m.interval = CyclicTime(channel);
    }
    ApplyMovedSteps(comp->tempSensor, false);
    ApplyToGroup([this](CComp& member) { CopyToMember(member); });
}

// The steps of the sliders the user moved, with the parameters they decide; every other set of
// send parameters stays exactly as the sensor holds it, also one that lies on no step. A group
// member takes only what a shown slider says.
void CTempSensorDlg::ApplyMovedSteps(CTempSensor& t, bool member) const {
    auto slider = [&](int channel) {
        const SendStepSlider& step = channels_[channel].step;
        return member ? ShownSlider(step, this) : step.slider;
    };
    const std::vector<SendStepSet> sets{
        {slider(0), {&t.sendStepA, &t.sendParameter1A, &t.sendParameter2A, &t.sendParameter3A}},
        {slider(1), {&t.sendStepB, &t.sendParameter1B, &t.sendParameter2B, &t.sendParameter3B}}};
    // A slider the user left shows the device's own step (a member's, not the lead's): the
    // parameter both channels share follows from it.
    auto stepOf = [&](int channel, std::int32_t found) {
        const QSlider* own = channels_[channel].step.slider;
        const QSlider* shown = slider(channel);
        if (shown && UserTouched(shown)) return static_cast<std::int32_t>(shown->value());
        return std::clamp<std::int32_t>(found, own->minimum(), own->maximum());
    };
    ApplyTouchedSendSteps(sets, [&t, &stepOf] {
        t.FindSendSteps();
        t.sendStepA = stepOf(0, t.sendStepA);
        t.sendStepB = stepOf(1, t.sendStepB);
        t.ApplySendSteps();
    });
}

// What a member takes: what the user changed, as the lead stored it; it keeps everything else.
void CTempSensorDlg::CopyToMember(CComp& member) const {
    for (int channel = 0; channel < kChannels; ++channel) {
        const Channel& c = channels_[channel];
        const ChannelModel from = ModelOf(*comp, channel);
        const ChannelModel to = ModelOf(member, channel);
        TakeChangedMode(c.mode, this, to.mode, from.mode);
        TakeChanged(c.switchPoint.edit, this, to.switchPoint, from.switchPoint);
        TakeChanged(c.hysteresis.edit, this, to.hysteresis, from.hysteresis);
        // Cyclic sending and the offset reach a member even where the dialog hides them.
        to.cyclic = TouchedValue(c.cyclic.check, to.cyclic, from.cyclic);
        to.interval = TouchedValue(c.cyclic.slider, to.interval, from.interval);
        to.offset = TouchedValue(c.offset.edit, to.offset, from.offset);
    }
    ApplyMovedSteps(member.tempSensor, true);
}

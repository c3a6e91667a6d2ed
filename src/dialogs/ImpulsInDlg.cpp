/*
 * Edits two channels of a sensor input that share one layout and differ only by index: 0 is A and
 * any other index is B. The constructor builds the controls, and OnInitDialog fills them from
 * comp, so it relies on the pointers the builders left in channels_ and internal_. The check boxes
 * pass through sendOn_ in DoDataExchange, while the intervals are read straight from their sliders
 * in WriteBack. WriteBack stores into comp first and then carries the touched values over to the
 * group.
 */
#include "dialogs/ImpulsInDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include "dialogs/DeviceDialogTexts.h"
#include "dialogs/DialogParts.h"
#include "dialogs/SendStepSlider.h"
#include "model/Comp.h"
#include "platform/StringTable.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/TimeScale.h"
#include "ui/TimeSlider.h"
#include "ui/UserTouch.h"

CImpulsInDlg::CImpulsInDlg(QWidget* parent) : DeviceDialog(kResource, {}, parent) {
    Body()->addWidget(BuildChannel(0));
    Body()->addWidget(BuildChannel(1));
    Body()->addWidget(BuildInternalInfo());
}

QGroupBox* CImpulsInDlg::BuildChannel(int channel) {
    auto* group = new QGroupBox(
        QStr(LoadString(channel == 0 ? dlg_text::kChannelA : dlg_text::kChannelB)), this);
    group->setObjectName(ChannelName("channel", channel));
    auto* grid = new QGridLayout(group);
    Channel& c = channels_[channel];
    c.sendOn = new QCheckBox(QStr(LoadString(dlg_text::kSendingOn)), group);
    c.sendOn->setObjectName(ChannelName("sendOn", channel));
    c.cyclicCaption = new QLabel(QStr(LoadString(dlg_text::kCyclicEvery)), group);
    c.cyclicCaption->setObjectName(ChannelName("cyclicCaption", channel));
    c.interval = new QSlider(Qt::Horizontal, group);
    c.interval->setObjectName(ChannelName("interval", channel));
    c.intervalText = new QLabel(group);
    c.intervalText->setObjectName(ChannelName("intervalText", channel));
    c.intervalText->setMinimumWidth(90);
    c.accuracy = MakeSendStepSlider(group, ChannelName("accuracy", channel));

    grid->addWidget(c.sendOn, 0, 0, 1, 3);
    grid->addWidget(c.cyclicCaption, 1, 0);
    grid->addWidget(c.interval, 1, 1);
    grid->addWidget(c.intervalText, 1, 2);
    grid->addWidget(c.accuracy.maxCaption, 2, 0);
    grid->addWidget(c.accuracy.slider, 2, 1);
    grid->addWidget(c.accuracy.minCaption, 2, 2);
    // The handler runs long after this function has returned, so it captures the channel number by
    // value. UpdateData(true) has to come first because ApplyChannelRule reads sendOn_, not the
    // check box.
    OnUserChange(c.sendOn, [this, channel] {
        UpdateData(true);
        ApplyChannelRule(channel);
    });
    return group;
}

// Values of the device's send steps shown to the factory only; the resource keeps them hidden.
QGroupBox* CImpulsInDlg::BuildInternalInfo() {
    auto* group = new QGroupBox(QStr(LoadString(dlg_text::kInternalInfo)), this);
    group->setObjectName(QStringLiteral("internalInfo"));
    auto* row = new QHBoxLayout(group);
    for (std::size_t i = 0; i < internal_.size(); ++i) {
        internal_[i] = new QLineEdit(group);
        internal_[i]->setObjectName(QStringLiteral("internalValue%1").arg(i + 1));
        internal_[i]->setReadOnly(true);
        row->addWidget(internal_[i]);
    }
    // An explicitly hidden child stays hidden when the dialog is shown; its fields still exist, so
    // OnInitDialog can fill them.
    group->hide();
    return group;
}

std::int32_t CImpulsInDlg::StoredInterval(int channel) const {
    return channel == 0 ? comp->impulsIn.cyclicTimeA : comp->impulsIn.cyclicTimeB;
}

bool CImpulsInDlg::OnInitDialog() {
    const CImpulsIn& in = comp->impulsIn;
    // Loaded before the base class initialises, so that an exchange into the check boxes there
    // finds the stored states and not the initial zeros.
    sendOn_ = {in.sendOnA, in.sendOnB};
    DeviceDialog::OnInitDialog();

    // The steps are looked up on a copy: the dialog never stores them.
    CImpulsIn steps;
    steps.CopyFrom(in);
    steps.FindSendSteps();
    channels_[0].accuracy.slider->setValue(steps.sendStepA);
    channels_[1].accuracy.slider->setValue(steps.sendStepB);
    internal_[0]->setText(QString::number(in.sendParam1A));
    internal_[1]->setText(QString::number(in.sendParam2A));
    // All three values come from channel A; the third is shown as a tenth of what is stored, so
    // 250 appears as 25.
    internal_[2]->setText(QString::number(in.sendParam3A / 10));

    for (int channel = 0; channel < kChannels; ++channel) ApplyChannelRule(channel);
    return true;
}

void CImpulsInDlg::ApplyChannelRule(int channel) {
    Channel& c = channels_[channel];
    ShowSendStepSlider(c.accuracy, false);
    const bool sends = sendOn_[channel] != 0;
    // The casts give the list a single element type; a mix of QSlider* and QLabel* would not
    // compile.
    for (QWidget* w : {static_cast<QWidget*>(c.interval), static_cast<QWidget*>(c.intervalText),
                       static_cast<QWidget*>(c.cyclicCaption)}) {
        w->setEnabled(sends);
    }
    SetupTimeSlider(c.interval, c.intervalText, kMinInterval, kMaxInterval, StoredInterval(channel),
                    TimeScale::Coarse, FormatMinutes);
}

void CImpulsInDlg::DoDataExchange(DataExchange& dx) {
    for (int channel = 0; channel < kChannels; ++channel) {
        dx.Check(channels_[channel].sendOn, sendOn_[channel]);
    }
}

void CImpulsInDlg::WriteBack() {
    withoutLoad = 1;
    CImpulsIn& in = comp->impulsIn;
    in.sendOnA = sendOn_[0];
    in.sendOnB = sendOn_[1];
    // An interval the user left alone keeps its stored time, even one the slider cannot show: a
    // stored 5 minutes stays 5 although the slider starts at 10.
    in.cyclicTimeA =
        TouchedValue(channels_[0].interval, in.cyclicTimeA, TimeSliderValue(channels_[0].interval));
    in.cyclicTimeB =
        TouchedValue(channels_[1].interval, in.cyclicTimeB, TimeSliderValue(channels_[1].interval));
    // A member takes what the user changed, as the lead stored it, and keeps everything else.
    ApplyToGroup([&in, this](CComp& member) {
        // The lead's fields must already be written, since in refers to them. If the user moved
        // only channel A's slider to 30, a member takes the 30 but keeps its own sendOnA and both
        // channel B values.
        CImpulsIn& other = member.impulsIn;
        other.sendOnA = TouchedValue(channels_[0].sendOn, other.sendOnA, in.sendOnA);
        other.sendOnB = TouchedValue(channels_[1].sendOn, other.sendOnB, in.sendOnB);
        other.cyclicTimeA = TouchedValue(channels_[0].interval, other.cyclicTimeA, in.cyclicTimeA);
        other.cyclicTimeB = TouchedValue(channels_[1].interval, other.cyclicTimeB, in.cyclicTimeB);
    });
}

/*
 * Implements the settings pages of the energy meter interface: the sending of totals and of tariff
 * values, the tariff outputs, the receivers of the general outputs, and the configured mark with
 * the versions. The pages build their widgets in CreateControls; those with editable values load
 * them from the component's meter data in OnInitDialog and store them in OnOK, with the check
 * boxes passing through members in DoDataExchange. They work on the component itself, so the meter
 * data is written in OnOK and not before. A MeterSendGroup holds the controls of one sent value,
 * and its use depends on its tick and on the receivers linked to its data points.
 */
#include "dialogs/MeterPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QVBoxLayout>

#include "dialogs/DeviceDialogTexts.h"
#include "dialogs/DialogParts.h"
#include "dialogs/MeterPageTexts.h"
#include "dialogs/RemoteDialogTexts.h"
#include "dialogs/SendStepSlider.h"
#include "model/ChannelPartners.h"
#include "model/Comp.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "roommanager/RMPartTexts.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/TimeScale.h"
#include "ui/TimeSlider.h"
#include "ui/UserTouch.h"

namespace {

// The slider starts at 10 minutes; the text shows the stored time as it is, also one between two
// steps or outside the range, which OK keeps until the user moves the slider.
void SetupInterval(const MeterSendGroup& g, int limit, int minutes) {
    SetupTimeSlider(g.slider, g.text, MeterPage::kMinInterval, limit, minutes, TimeScale::Fine,
                    FormatMinutes);
    // Has to follow SetupTimeSlider, which is given the same label, so that the stored time has
    // the last word: 7 minutes read as 7 although the slider cannot go below 10.
    g.text->setText(QStr(FormatMinutes(minutes)));
}

// Gives the slider's time once the user has moved it, else the stored one: 7 stored minutes come
// back as 7 and are not rounded to a step by a mere OK.
int IntervalOf(const MeterSendGroup& g, int stored) {
    return TouchedValue(g.slider, stored, TimeSliderValue(g.slider));
}

// Goes by the tick alone, not by whether the box can be changed: a ticked group whose box is
// locked by a receiver keeps its slider usable, so the interval can still be set. The box itself
// is left out, or an unticked group could not be ticked again.
void EnableSwitched(const MeterSendGroup& g) {
    const bool on = g.active->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(g.caption), static_cast<QWidget*>(g.slider),
                       static_cast<QWidget*>(g.text)}) {
        w->setEnabled(on);
    }
}

}  // namespace

// --- shared --------------------------------------------------------------------------------------

MeterPage::MeterPage(int resource, int ownCaption, const QString& caption, CComp& comp,
                     CZinkoDoc& doc)
    : PropertyPage(resource, caption.isEmpty() ? Text(ownCaption) : caption),
      comp_(comp),
      doc_(doc),
      mep_(comp.mepDevice) {}

// Depends on the change handlers having called SetModified, so each control that can be edited
// needs such a handler. A page outside a sheet asks for nothing.
void MeterPage::AskUndoCopyWhenModified() {
    if (!IsModified()) return;
    if (Sheet()) Sheet()->RequestUndoSnapshot();
}

// Builds the box of one sent value with its tick, slider and time text. The object names grow from
// the given stem: "energy" gives "energyActive", "energySlider" and "energyText".
MeterSendGroup MeterPage::MakeSendGroup(const QString& title, const QString& name) {
    MeterSendGroup g;
    g.box = new QGroupBox(title, this);
    g.active = Named(new QCheckBox(Text(meter_text::kActive), g.box), name + "Active");
    g.caption = new QLabel(Text(dlg_text::kCyclicEvery), g.box);
    g.slider = Named(new QSlider(Qt::Horizontal, g.box), name + "Slider");
    g.slider->setMinimumWidth(140);
    g.text = Named(new QLabel(g.box), name + "Text");
    // The width is measured on a sample time in the page's font, which keeps the columns from
    // shifting when the text changes with the slider.
    g.text->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("18:00 Stunden")));
    auto* grid = new QGridLayout(g.box);
    grid->addWidget(g.active, 0, 0, 1, 3);
    grid->addWidget(g.caption, 1, 0);
    grid->addWidget(g.slider, 1, 1);
    grid->addWidget(g.text, 1, 2);
    grid->setColumnStretch(1, 1);
    // A tick changes what may be used, so the enabling is renewed at once; moving the slider only
    // marks the page. The handler captures the page and not g, which is a local that ends with
    // this call, while ApplyEnabling reads the groups the page has stored.
    OnUserChange(g.active, [this] {
        ApplyEnabling();
        SetModified(true);
    });
    OnUserChange(g.slider, [this] { SetModified(true); });
    return g;
}

// Both ends of the range are included, and a single data point with a target is enough for false.
// A range whose first lies above its last counts as free.
bool MeterPage::SendingFree(int first, int last) const {
    for (int dataPoint = first; dataPoint <= last; ++dataPoint) {
        if (comp_.HasTarget(dataPoint)) return false;
    }
    return true;
}

// --- "Gesamt-Energie" ----------------------------------------------------------------------------

CMepPropPageTotalEnergy::CMepPropPageTotalEnergy(CComp& comp, CZinkoDoc& doc,
                                                 const QString& caption)
    : MeterPage(kResource, meter_text::kTotalEnergyPage, caption, comp, doc) {}

void CMepPropPageTotalEnergy::CreateControls() {
    energy_ = MakeSendGroup(Text(meter_text::kEnergyValue), QStringLiteral("energy"));
    energyYield_ = MakeSendGroup(Text(meter_text::kEnergyYield), QStringLiteral("energyYield"));
    power_ = MakeSendGroup(Text(meter_text::kPowerValue), QStringLiteral("power"));
    powerYield_ = MakeSendGroup(Text(meter_text::kPowerYield), QStringLiteral("powerYield"));
    tariffInfo_ = MakeSendGroup(Text(meter_text::kTariffInfo), QStringLiteral("tariffInfo"));

    // The power group sends by step: its step slider, between its two captions, comes first.
    const SendStepSlider step = MakeSendStepSlider(power_.box, QStringLiteral("powerStep"));
    powerStep_ = step.slider;
    maxAccuracy_ = step.maxCaption;
    minSendRate_ = step.minCaption;
    // The cast holds because MakeSendGroup gives each box a QGridLayout; a change of layout there
    // has to be followed here.
    auto* grid = static_cast<QGridLayout*>(power_.box->layout());
    for (QWidget* w : {static_cast<QWidget*>(power_.caption), static_cast<QWidget*>(power_.slider),
                       static_cast<QWidget*>(power_.text)}) {
        // Only takes the widgets out of the layout to clear row 1 for the step slider. They stay
        // children of the box and are placed again in row 2 below.
        grid->removeWidget(w);
    }
    auto* stepRow = new QHBoxLayout;
    stepRow->addWidget(maxAccuracy_);
    stepRow->addWidget(powerStep_, 1);
    stepRow->addWidget(minSendRate_);
    grid->addLayout(stepRow, 1, 0, 1, 3);
    grid->addWidget(power_.caption, 2, 0);
    grid->addWidget(power_.slider, 2, 1);
    grid->addWidget(power_.text, 2, 2);
    // The step slider is not part of the group that MakeSendGroup connects, so it needs its own
    // handler, without which moving it would not mark the page as modified.
    OnUserChange(powerStep_, [this] { SetModified(true); });

    auto* layout = new QGridLayout(this);
    layout->addWidget(energy_.box, 0, 0);
    layout->addWidget(energyYield_.box, 0, 1);
    layout->addWidget(power_.box, 1, 0);
    layout->addWidget(powerYield_.box, 1, 1);
    layout->addWidget(tariffInfo_.box, 2, 0);
    // The empty row 3 takes the spare height and keeps the boxes at the top.
    layout->setRowStretch(3, 1);
}

bool CMepPropPageTotalEnergy::OnInitDialog() {
    energyActive_ = mep_.IsEnergyValueActive();
    powerActive_ = mep_.IsPowerValueActive();
    tariffInfoActive_ = mep_.IsTariffInfoActive();
    SetupInterval(energy_, kEnergyIntervalLimit, mep_.energyInterval);
    SetupInterval(tariffInfo_, kTariffInfoIntervalLimit, mep_.tariffInfoInterval);
    // The step the stored send parameters stand for, found on a copy: "Abbrechen" leaves the
    // meter as it was.
    CMepDevice found;
    found.CopyFrom(mep_);
    found.FindSendSteps();
    powerStep_->setValue(found.sendStepB);
    // Has to follow setValue, so that the position just set does not count as the user's;
    // otherwise OnOK would replace stored parameters that nobody changed.
    MarkFilled(powerStep_);
    PropertyPage::OnInitDialog();
    // Runs after the base class's initialisation, because the sliders are enabled by what the
    // check boxes show by then.
    ApplyEnabling();
    return true;
}

void CMepPropPageTotalEnergy::DoDataExchange(DataExchange& dx) {
    dx.Check(energy_.active, energyActive_);
    dx.Check(energyYield_.active, energyYieldActive_);
    dx.Check(power_.active, powerActive_);
    dx.Check(powerYield_.active, powerYieldActive_);
    dx.Check(tariffInfo_.active, tariffInfoActive_);
}

// The totals' sending is the meter's business while one of them has a receiver.
void CMepPropPageTotalEnergy::ApplyEnabling() {
    // One receiver on any data point of this range locks the ticks of all five groups together.
    const bool free = SendingFree(kCurrentTariff, kTotalPowerGeneration);
    for (const MeterSendGroup* g : {&energy_, &energyYield_, &power_, &powerYield_, &tariffInfo_}) {
        g->active->setEnabled(free);
        EnableSwitched(*g);
    }
    // The step slider and its two captions are unknown to EnableSwitched, so they are made to
    // follow the power tick here.
    EnableSendStepSlider({powerStep_, maxAccuracy_, minSendRate_}, power_.active->isChecked());
}

// Takes the ticks from the members, which must have been exchanged before, but the intervals and
// the step straight from the sliders.
void CMepPropPageTotalEnergy::OnOK() {
    mep_.SetEnergyValueActive(energyActive_);
    mep_.energyInterval = IntervalOf(energy_, mep_.energyInterval);
    mep_.SetPowerValueActive(powerActive_);
    // The other set keeps its parameters; this one too until the user moves its slider.
    const std::vector<SendStepSet> sets{
        {powerStep_, {&mep_.sendStepB, &mep_.sendParam1B, &mep_.sendParam2B, &mep_.sendParam3B}},
        {nullptr, {&mep_.sendStepA, &mep_.sendParam1A, &mep_.sendParam2A, &mep_.sendParam3A}}};
    // The order inside the callback matters: FindSendSteps derives the steps from the stored
    // parameters and would overwrite a step set before it, and ApplySendSteps then works from the
    // new one. The second set has no slider on this page, so the user cannot touch it here; it is
    // listed for its values to be kept.
    ApplyTouchedSendSteps(sets, [this] {
        mep_.FindSendSteps();
        mep_.sendStepB = powerStep_->value();
        mep_.ApplySendSteps();
    });
    mep_.SetTariffInfoActive(tariffInfoActive_);
    mep_.tariffInfoInterval = IntervalOf(tariffInfo_, mep_.tariffInfoInterval);
    AskUndoCopyWhenModified();
}

// --- "Tarif Energie" -----------------------------------------------------------------------------

CMepPropPageTarifEnergy::CMepPropPageTarifEnergy(CComp& comp, CZinkoDoc& doc,
                                                 const QString& caption)
    : MeterPage(kResource, meter_text::kTariffEnergyPage, caption, comp, doc) {}

// Gives each tariff a row, with consumption on the left and yield on the right. Captions and
// object names count from 1: index 0 becomes "tariff1Energy" and "tariff1Yield".
void CMepPropPageTarifEnergy::CreateControls() {
    auto* layout = new QGridLayout(this);
    for (int t = 0; t < kTariffs; ++t) {
        energy_[t] = MakeSendGroup(Text(meter_text::kTariffEnergyValue, t + 1),
                                   QStringLiteral("tariff%1Energy").arg(t + 1));
        yield_[t] = MakeSendGroup(Text(meter_text::kTariffEnergyYield, t + 1),
                                  QStringLiteral("tariff%1Yield").arg(t + 1));
        layout->addWidget(energy_[t].box, t, 0);
        layout->addWidget(yield_[t].box, t, 1);
    }
    layout->setRowStretch(kTariffs, 1);
}

bool CMepPropPageTarifEnergy::OnInitDialog() {
    for (int t = 0; t < kTariffs; ++t) {
        energyActive_[t] = mep_.IsTariffEnergyActive(t);
        SetupInterval(energy_[t], kEnergyIntervalLimit, mep_.GetTariffEnergyInterval(t));
    }
    PropertyPage::OnInitDialog();
    // Needs the check boxes already filled by the base class's initialisation, as the sliders
    // follow their ticks.
    ApplyEnabling();
    return true;
}

void CMepPropPageTarifEnergy::DoDataExchange(DataExchange& dx) {
    for (int t = 0; t < kTariffs; ++t) {
        dx.Check(energy_[t].active, energyActive_[t]);
        dx.Check(yield_[t].active, yieldActive_[t]);
    }
}

// Tariff t's consumption and generation are data points 15 + 2t and 16 + 2t (t from 0).
void CMepPropPageTarifEnergy::ApplyEnabling() {
    for (int t = 0; t < kTariffs; ++t) {
        // For t = 1 this is 15 + 2 = 17, so data points 17 and 18 are tested. A receiver on either
        // locks both ticks of that tariff and leaves the other tariffs alone.
        const int consumption = kFirstTariffEnergy + 2 * t;
        const bool free = SendingFree(consumption, consumption + 1);
        for (const MeterSendGroup* g : {&energy_[t], &yield_[t]}) {
            g->active->setEnabled(free);
            EnableSwitched(*g);
        }
    }
}

void CMepPropPageTarifEnergy::OnOK() {
    for (int t = 0; t < kTariffs; ++t) {
        mep_.SetTariffEnergyActive(t, energyActive_[t]);
        // The interval is stored even when the tariff's sending is off, so a time set earlier is
        // still there when sending is turned on again.
        mep_.SetTariffEnergyInterval(t, IntervalOf(energy_[t], mep_.GetTariffEnergyInterval(t)));
    }
    AskUndoCopyWhenModified();
}

// --- "Tarif Ausgänge" ----------------------------------------------------------------------------

CMepPropPageTarifOutputs::CMepPropPageTarifOutputs(CComp& comp, CZinkoDoc& doc,
                                                   const QString& caption)
    : MeterPage(kResource, meter_text::kTariffOutputsPage, caption, comp, doc) {}

// Builds a square table, with tariffs as rows and outputs as columns, both counted by kTariffs.
// Grid row 0 and column 0 hold the captions, so states_[t][o] sits in cell (t + 1, o + 1): output
// 1 of tariff 2 is states_[1][0] in row 2, column 1.
void CMepPropPageTarifOutputs::CreateControls() {
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    for (int o = 0; o < kTariffs; ++o) {
        grid->addWidget(new QLabel(Text(meter_text::kTariffOutputColumn, o + 1), this), 0, o + 1);
    }
    for (int t = 0; t < kTariffs; ++t) {
        grid->addWidget(new QLabel(Text(meter_text::kTariffRow, t + 1), this), t + 1, 0);
        for (int o = 0; o < kTariffs; ++o) {
            auto* list = Named(new QComboBox(this),
                               QStringLiteral("tariff%1Output%2").arg(t + 1).arg(o + 1));
            // The order of the two items must stay: OnInitDialog and OnOK work with the index, 0
            // for off and 1 for on, and not with the item's data.
            AddComboItem(list, Text(IDS_RM_STATE_OFF), 0);
            AddComboItem(list, Text(IDS_RM_STATE_ON), 1);
            OnUserChange(list, [this] { SetModified(true); });
            states_[t][o] = list;
            grid->addWidget(list, t + 1, o + 1);
        }
    }
    grid->setColumnStretch(kTariffs + 1, 1);
    layout->addLayout(grid);
    layout->addSpacing(12);
    hourly_ = Named(new QCheckBox(Text(meter_text::kHourlyOutputSending), this),
                    QStringLiteral("hourlySending"));
    OnUserChange(hourly_, [this] { SetModified(true); });
    layout->addWidget(hourly_);
    // Shown as the device offers it; nothing stands behind it in the project, so it is greyed:
    // a tick there would go nowhere.
    auto* remoteAccess =
        Named(new QCheckBox(Text(meter_text::kRemoteAccess), this), QStringLiteral("remoteAccess"));
    remoteAccess->setEnabled(false);
    layout->addWidget(remoteAccess);
    layout->addStretch(1);
}

bool CMepPropPageTarifOutputs::OnInitDialog() {
    hourlySending_ = mep_.GetCyclicOutputSend();
    for (int t = 0; t < kTariffs; ++t) {
        for (int o = 0; o < kTariffs; ++o) {
            // Any stored state other than 0 shows as on and is therefore written back as 1 by
            // OnOK.
            states_[t][o]->setCurrentIndex(mep_.GetTariffOutputState(t, o) != 0 ? 1 : 0);
        }
    }
    return PropertyPage::OnInitDialog();
}

// The lists keep their selection themselves; OnOK reads it.
void CMepPropPageTarifOutputs::DoDataExchange(DataExchange& dx) {
    dx.Check(hourly_, hourlySending_);
}

void CMepPropPageTarifOutputs::OnOK() {
    mep_.SetCyclicOutputSend(hourlySending_);
    for (int t = 0; t < kTariffs; ++t) {
        for (int o = 0; o < kTariffs; ++o) {
            // A list without a selection has index -1, which this comparison stores as off, just
            // like index 0.
            mep_.SetTariffOutputState(t, o, states_[t][o]->currentIndex() > 0 ? 1 : 0);
        }
    }
    AskUndoCopyWhenModified();
}

// --- "Allgemeine Ausgänge" -----------------------------------------------------------------------

CMepPropPageGeneralOutputs::CMepPropPageGeneralOutputs(CComp& comp, CZinkoDoc& doc,
                                                       const QString& caption)
    : MeterPage(kResource, meter_text::kGeneralOutputsPage, caption, comp, doc) {}

// Only shows who receives the general outputs. The fields are read-only and their texts are worked
// out here, once, so nothing on this page is loaded or stored later.
void CMepPropPageGeneralOutputs::CreateControls() {
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < kOutputs; ++i) {
        auto* field = Named(new QLineEdit(this), QStringLiteral("generalOutput%1").arg(i + 1));
        field->setReadOnly(true);
        field->setMinimumWidth(320);
        // Field i describes data point kFirstGeneralOutput + i, while its caption and object name
        // show i + 1.
        field->setText(QStr(DescribeMeterOutputReceivers(doc_, comp_, kFirstGeneralOutput + i)));
        // setText leaves the cursor behind the last character, so a text longer than the field
        // would show its end; this brings its beginning into view.
        field->setCursorPosition(0);
        grid->addWidget(new QLabel(Text(meter_text::kGeneralOutputRow, i + 1), this), i, 0);
        grid->addWidget(field, i, 1);
    }
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(kOutputs, 1);
}

// --- "Allgemein" ---------------------------------------------------------------------------------

CMepPropPageGeneral::CMepPropPageGeneral(CComp& comp, CZinkoDoc& doc, const QString& versionCheck,
                                         const QString& caption)
    : MeterPage(kResource, remote_text::kGeneralPage, caption, comp, doc),
      versionCheck_(versionCheck) {}

void CMepPropPageGeneral::CreateControls() {
    auto* layout = new QVBoxLayout(this);
    configuredBox_ =
        Named(new QCheckBox(Text(meter_text::kConfigured), this), QStringLiteral("configured"));
    OnUserChange(configuredBox_, [this] { SetModified(true); });
    layout->addWidget(configuredBox_);
    layout->addSpacing(12);

    auto* grid = new QGridLayout;
    deviceVersion_ = Named(new QLabel(this), QStringLiteral("deviceVersion"));
    meterVersion_ = Named(new QLabel(this), QStringLiteral("meterVersion"));
    auto* check = Named(new QLabel(versionCheck_, this), QStringLiteral("versionCheck"));
    check->setWordWrap(true);
    check->setFrameShape(QFrame::StyledPanel);
    check->setMinimumWidth(280);
    check->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(new QLabel(Text(meter_text::kDeviceVersion), this), 0, 0);
    grid->addWidget(deviceVersion_, 0, 1);
    grid->addWidget(new QLabel(Text(meter_text::kMeterVersion), this), 1, 0);
    grid->addWidget(meterVersion_, 1, 1);
    // Spans both rows, so the check's text stands beside the device's and the meter's version.
    grid->addWidget(check, 0, 2, 2, 1);
    grid->setColumnMinimumWidth(1, 160);
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);
    layout->addStretch(1);
}

bool CMepPropPageGeneral::OnInitDialog() {
    configured_ = mep_.IsConfigured();
    const std::string software = comp_.GetVersionText(false);
    // A second hardware word of -1 means that there is none; the shorter text is taken then, as
    // the other would print the -1 as part of the version.
    deviceVersion_->setText(
        comp_.hwWord2 == -1 ? Text(meter_text::kVersionsNoHwMinor, comp_.hwWord1, software)
                            : Text(meter_text::kVersions, comp_.hwWord1, comp_.hwWord2, software));
    // The conversion to int makes both version parts print as numbers even if the getters return a
    // character-sized type; the braces refuse a type that int cannot hold.
    meterVersion_->setText(Text(meter_text::kMeterVersionSerial, int{mep_.GetVersionHigh()},
                                int{mep_.GetVersionLow()}, mep_.GetMeterSerial()));
    return PropertyPage::OnInitDialog();
}

void CMepPropPageGeneral::DoDataExchange(DataExchange& dx) {
    dx.Check(configuredBox_, configured_);
}

// The configured mark is all that this page stores; the version texts are labels for display.
void CMepPropPageGeneral::OnOK() {
    mep_.SetConfigured(configured_);
    AskUndoCopyWhenModified();
}

/*
 * Carries an analog actuator's settings and sensor entries between the component and the controls,
 * on top of what the dimmer dialog already does. LoadOwnSettings fills the plain int members,
 * DoDataExchange swaps them with the controls, and WriteOwnSettings stores them in the lead
 * component. CopyOwnSettings then reads the lead's record, so it relies on WriteOwnSettings having
 * run. OnRowShown, ApplyFunction, ClearSlotControls and CommitSlot let CDimmerDlg act first and
 * then handle the fixed-value flag, which lives in DAndimmen. The software version and olderMember
 * decide what is offered and copied.
 */
#include "dialogs/AnalogaktorDlg.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialogs/ActuatorDialogParts.h"
#include "model/Comp.h"
#include "model/RoutingRecords.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/UserTouch.h"

namespace {

// Must match the order in which AnalogOutputControls::Build lists the radios, linear before
// logarithmic; swapping them there would enable the factor for the wrong curve.
constexpr int kLogarithmic = 1;

bool IsDimStep(int code) {
    return code == SensorSlotDialog::kDimUp || code == SensorSlotDialog::kDimDown;
}

}  // namespace

CAnalogaktorDlg::CAnalogaktorDlg(QWidget* parent) : CDimmerDlg(kResource, parent) {
    fixValue_ = new QCheckBox(QStringLiteral("Fixwert soll angedimmt werden"), this);
    fixValue_->setObjectName(QStringLiteral("fixValue"));
    SlotArea()->addWidget(fixValue_);
    BuildOwnAnalogSettings();
}

// The relay and the characteristic under the dimming limits; the output range and the factor are
// kept in the dialog but not shown.
void CAnalogaktorDlg::BuildOwnAnalogSettings() {
    QWidget* owner = OwnSettingsBox();
    relaySwitchesAlong_ = new QCheckBox(QStringLiteral("Relais soll mitschalten"), owner);
    relaySwitchesAlong_->setObjectName(QStringLiteral("relaySwitchesAlong"));
    OwnSettingsArea()->addWidget(relaySwitchesAlong_);
    auto* grid = new QGridLayout;
    output_.Build(owner, grid, 0);
    grid->setColumnStretch(3, 1);
    OwnSettingsArea()->addLayout(grid);
    // Hidden controls still take part in output_.Exchange, so the stored range and factor pass
    // through them and the factor's limits still apply.
    for (QWidget* hidden :
         {static_cast<QWidget*>(output_.rangeCaption), static_cast<QWidget*>(output_.range0To10),
          static_cast<QWidget*>(output_.range1To10), static_cast<QWidget*>(output_.factorCaption),
          static_cast<QWidget*>(output_.factor)}) {
        hidden->hide();
    }
    // Both radios are connected, since choosing either one can change whether the factor applies.
    // The starting state is set by OnInitDialog.
    for (QAbstractButton* radio : output_.characteristic->buttons()) {
        OnUserChange(radio, [this] { EnableFactor(); });
    }
}

// ---- version and sensor rules ------------------------------------------------------------------

// The meter interface counts among the dimmer's on/off senders, not among the analog actuator's.
bool CAnalogaktorDlg::IsOnOffSensor(const CChannel& row) const {
    // The four listed types count whatever the row's settings are. A binary input type counts only
    // if the row is also set up as a binary switch.
    const int type = row.sensorType;
    if (type == 5 || type == 51 || type == 23 || type == 24) return true;
    return sensorslots::IsBinaryInputType(type) && sensorslots::IsBinarySwitch(row);
}

// The comparison is strict: version 6 gets no dimming steps, version 7 does. In a group,
// olderMember withdraws them even if the lead itself is new enough.
bool CAnalogaktorDlg::OffersDimSteps() const {
    return comp->swMajor > kOldAnalogVersion && !olderMember;
}

bool CAnalogaktorDlg::OffersLastValue() const {
    return comp->swMajor > kOldAnalogVersion && !olderMember;
}

int CAnalogaktorDlg::PreWarningTime() const {
    return comp->analogaktor.preWarningTime;
}

// ---- own settings ------------------------------------------------------------------------------

void CAnalogaktorDlg::LoadOwnSettings() {
    const CAnalogaktor& a = comp->analogaktor;
    lowerLimit = a.lowerLimit;
    upperLimit = a.upperLimit;
    NoteStoredLimits();
    LoadPowerReturn(a.powerReturn, a.blinkOnWeakBattery);
    relaySwitchesAlong = a.relaySwitchesAlong;
    outputRange = a.outputRange;
    characteristic = a.characteristic;
    factor = a.characteristicFactor;
}

void CAnalogaktorDlg::WriteOwnSettings() {
    CAnalogaktor& a = comp->analogaktor;
    a.blinkOnWeakBattery = BlinkOnWeakBattery(a.blinkOnWeakBattery);
    a.powerReturn = PowerReturn(a.powerReturn);
    a.lowerLimit = lowerLimit;
    a.upperLimit = upperLimit;
    // A radio left without a choice (a stored value outside 0/1) keeps what was stored.
    if (outputRange >= 0) a.outputRange = outputRange;
    a.relaySwitchesAlong = relaySwitchesAlong;
    if (characteristic >= 0) a.characteristic = characteristic;
    a.characteristicFactor = factor;
}

void CAnalogaktorDlg::CopyOwnSettings(CComp& member) const {
    // A member takes what the user changed, as the lead stored it, and keeps the rest.
    const CAnalogaktor& a = comp->analogaktor;
    CAnalogaktor& other = member.analogaktor;
    other.lowerLimit = TouchedValue(lowerLimit_, other.lowerLimit, a.lowerLimit);
    other.upperLimit = TouchedValue(upperLimit_, other.upperLimit, a.upperLimit);
    // These two go through the same helpers as in WriteOwnSettings, but with the member's own
    // value as the argument, so the lead's field is not copied over it.
    other.powerReturn = PowerReturn(other.powerReturn);
    other.blinkOnWeakBattery = BlinkOnWeakBattery(other.blinkOnWeakBattery);
    other.relaySwitchesAlong =
        TouchedValue(relaySwitchesAlong_, other.relaySwitchesAlong, a.relaySwitchesAlong);
    // The output range and the factor are left out on purpose of the copy: their controls are
    // hidden, so the user cannot have changed them here.
    if (GroupTouched(output_.characteristic)) other.characteristic = a.characteristic;
}

// ---- initialisation and data exchange ----------------------------------------------------------

bool CAnalogaktorDlg::OnInitDialog() {
    CDimmerDlg::OnInitDialog();
    // Reads the checked radio, so it has to come after the base initialisation.
    EnableFactor();
    return true;
}

void CAnalogaktorDlg::DoDataExchange(DataExchange& dx) {
    CDimmerDlg::DoDataExchange(dx);
    dx.Check(fixValue_, fixValue);
    dx.Check(relaySwitchesAlong_, relaySwitchesAlong);
    output_.Exchange(dx, outputRange, characteristic, factor);
}

void CAnalogaktorDlg::EnableFactor() {
    const bool logarithmic = RadioIndex(output_.characteristic) == kLogarithmic;
    output_.factor->setEnabled(logarithmic);
    output_.factorCaption->setEnabled(logarithmic);
}

// ---- slots -------------------------------------------------------------------------------------

void CAnalogaktorDlg::OnRowShown() {
    CDimmerDlg::OnRowShown();
    // Needs a current row, as the entry is dereferenced at once. The member and the checkbox are
    // set together so that a later exchange finds them in agreement.
    fixValue = CurrentEntry()->DAndimmen;
    fixValue_->setChecked(fixValue != 0);
    // Comes after setChecked, so that the loaded state counts as untouched and not as a change by
    // the user.
    MarkFilled(fixValue_);
}

void CAnalogaktorDlg::ShowNewerDeviceFlags(bool slotEditable) {
    const bool offered = OffersLastValue();
    // The last-value box is only ever hidden here; showing it is left to the dimmer dialog, which
    // is why the callers run the base method first.
    if (!offered) LastValueBox()->hide();
    fixValue_->setVisible(offered);
    fixValue_->setEnabled(slotEditable && Editable());
}

void CAnalogaktorDlg::ApplyFunction(int code) {
    CDimmerDlg::ApplyFunction(code);
    ShowNewerDeviceFlags(true);
}

void CAnalogaktorDlg::ClearSlotControls() {
    CDimmerDlg::ClearSlotControls();
    ShowNewerDeviceFlags(false);
}

bool CAnalogaktorDlg::CommitSlot(CSensorEntry& entry, int slot) {
    // If the dimmer part refuses the slot, the flag is not written either and the refusal is
    // passed on.
    if (!CDimmerDlg::CommitSlot(entry, slot)) return false;
    entry.DAndimmen = fixValue;
    return true;
}

// Selected rows take the functions, operation times, times, dimming times and brightnesses; their
// last-value and fixed-value flags stay their own.
void CAnalogaktorDlg::CopyToSelectedRow(const CSensorEntry& from, CSensorEntry& to) const {
    // Goes straight to SensorSlotDialog, past CDimmerDlg; the dimming times and brightnesses are
    // therefore added here.
    SensorSlotDialog::CopyToSelectedRow(from, to);
    std::copy(std::begin(from.DSpeed), std::end(from.DSpeed), std::begin(to.DSpeed));
    std::copy(std::begin(from.DPreset), std::end(from.DPreset), std::begin(to.DPreset));
}

// An older member does not know the dimming steps nor the two flags: those slots and the flags
// stay as the member has them.
void CAnalogaktorDlg::CopyToGroupMember(const CSensorEntry& from, CSensorEntry& to) const {
    for (int s = 0; s < sensorslots::kSlots; ++s) {
        // The lead's function decides. With an older member and kDimUp in the lead's slot 1, the
        // member keeps all five values of slot 1, while slot 0 is still copied if it holds no
        // dimming step.
        if (olderMember && IsDimStep(from.Funktion[s])) continue;
        to.Funktion[s] = from.Funktion[s];
        to.BZ[s] = from.BZ[s];
        to.EZ[s] = from.EZ[s];
        to.DSpeed[s] = from.DSpeed[s];
        to.DPreset[s] = from.DPreset[s];
    }
    if (olderMember) return;
    std::copy(std::begin(from.Reserve), std::end(from.Reserve), std::begin(to.Reserve));
    to.DAndimmen = from.DAndimmen;
}

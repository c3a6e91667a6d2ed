/*
 * Edits, slot by slot, what a dimming actuator does on the events of a linked sensor, together
 * with the actuator's own limits. FillFunctions offers the codes that fit the sensor and the
 * neighbouring slot, ApplyFunction stores the chosen code, adjusts dependent slots and loads the
 * fields, and CommitSlot reads the fields back. The exchange members hold one slot at a time, so a
 * slot has to be committed before another is loaded or its typed values are lost. The own settings
 * take a separate path: loaded at initialisation, checked as a pair, written to the lead and then
 * copied to group members.
 */
#include "dialogs/DimmerDlg.h"

#include <algorithm>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "dialogs/ActuatorDialogTexts.h"
#include "dialogs/DialogParts.h"
#include "model/Comp.h"
#include "model/DocServiceTextIds.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/TimeScale.h"
#include "ui/TimeSlider.h"
#include "ui/UserTouch.h"

namespace {

// Same number as the base dialog's push function, so the stored code alone does not tell the two
// apart.
constexpr int kPushDimming = SensorSlotDialog::kPush;
// Must differ from the base dialog's codes: SlotCaption lists them in one switch, where equal case
// values do not compile.
constexpr int kBrightness = 20;

constexpr int kMaxDimmingTime = 250;
constexpr int kFieldWidth = 50;

// The captions share one string-table entry, kDimmer; `index` picks the part of it.
QString DimmerText(int index) {
    return QStr(sensorslots::TextPart(act_text::kDimmer, index));
}

QLineEdit* Field(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaximumWidth(kFieldWidth);
    return edit;
}

QLabel* Label(QWidget* parent, const QString& text, const char* name) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// The functions after which the device cannot restore a last value.
bool KeepsNoLastValue(int code) {
    return code == SensorSlotDialog::kBlink || code == SensorSlotDialog::kDimUp ||
           code == SensorSlotDialog::kDimDown || code == kBrightness;
}

}  // namespace

CDimmerDlg::CDimmerDlg(QWidget* parent) : CDimmerDlg(kResource, parent) {}

// Also runs for a derived dialog. Virtual hooks called from here would still resolve to this
// class, so nothing a derived dialog overrides may decide how the controls are built.
CDimmerDlg::CDimmerDlg(int resource, QWidget* parent) : SensorSlotDialog(resource, parent) {
    BuildSlotControls();
    BuildLimits();
    BuildPowerReturnControls();
}

void CDimmerDlg::BuildSlotControls() {
    QWidget* owner = this;
    auto* time = new QHBoxLayout;
    dimmingTimeLabel_ = Label(owner, DimmerText(act_text::kDimmingTime), "dimmingTimeLabel");
    dimmingTime_ = Field(owner, "dimmingTime");
    dimmingTimeUnit_ = Label(owner, DimmerText(act_text::kSeconds), "dimmingTimeUnit");
    time->addWidget(dimmingTimeLabel_);
    time->addWidget(dimmingTime_);
    time->addWidget(dimmingTimeUnit_);
    time->addStretch(1);
    auto* brightness = new QHBoxLayout;
    brightnessLabel_ = Label(owner, DimmerText(act_text::kDesiredBrightness), "brightnessLabel");
    brightness_ = Field(owner, "desiredBrightness");
    brightnessUnit_ = Label(owner, DimmerText(act_text::kPercent), "brightnessUnit");
    brightness->addWidget(brightnessLabel_);
    brightness->addWidget(brightness_);
    brightness->addWidget(brightnessUnit_);
    brightness->addStretch(1);
    lastValue_ = new QCheckBox(DimmerText(act_text::kLastValue), owner);
    lastValue_->setObjectName(QStringLiteral("lastValue"));
    // The rows were created without a parent; addLayout hands them over to the slot area, while
    // the widgets in them are children of the dialog.
    SlotArea()->addLayout(time);
    SlotArea()->addLayout(brightness);
    SlotArea()->addWidget(lastValue_);
}

void CDimmerDlg::BuildLimits() {
    QWidget* owner = OwnSettingsBox();
    auto* row = new QHBoxLayout;
    lowerLimit_ = Field(owner, "lowerLimit");
    upperLimit_ = Field(owner, "upperLimit");
    row->addWidget(Label(owner, DimmerText(act_text::kDimLimits), "dimLimitsLabel"));
    row->addWidget(lowerLimit_);
    row->addWidget(Label(owner, DimmerText(act_text::kPercentTo), "dimLimitsTo"));
    row->addWidget(upperLimit_);
    row->addWidget(Label(owner, DimmerText(act_text::kPercent), "dimLimitsUnit"));
    row->addStretch(1);
    OwnSettingsArea()->addLayout(row);
    limitsNote_ = Label(owner, QStr(LoadString(act_text::kStoredLimitsInvalid)), "limitsNote");
    limitsNote_->setWordWrap(true);
    // Hidden until NoteStoredLimits has seen the loaded values.
    limitsNote_->hide();
    OwnSettingsArea()->addWidget(limitsNote_);
}

// ---- version and sensor rules ------------------------------------------------------------------

bool CDimmerDlg::IsOnOffSensor(const CChannel& row) const {
    const int type = row.sensorType;
    if (type == 5 || type == 51 || type == 23 || type == 62 || type == 24) return true;
    // For binary inputs the type alone is not enough: the row itself decides, so two rows of the
    // same type can get different answers.
    return sensorslots::IsBinaryInputType(type) && sensorslots::IsBinarySwitch(row);
}

bool CDimmerDlg::OffersDimSteps() const {
    // The actuator must be above version 5 and no older member may have been found. An actuator at
    // version 6 with a group member at 5 gets no dimming steps. olderMember is valid only after
    // OnInitDialog has set it.
    return comp->swMajor > kOldVersion && !olderMember;
}

// A hook of its own although the condition equals OffersDimSteps, so a derived dialog can move one
// threshold without the other.
bool CDimmerDlg::OffersLastValue() const {
    return comp->swMajor > kOldVersion && !olderMember;
}

int CDimmerDlg::PreWarningTime() const {
    return comp->dimmer.preWarningTime;
}

// ---- own settings ------------------------------------------------------------------------------

void CDimmerDlg::LoadOwnSettings() {
    const CDimmer& d = comp->dimmer;
    lowerLimit = d.lowerLimit;
    upperLimit = d.upperLimit;
    // Compares the two limits, so it has to follow both assignments.
    NoteStoredLimits();
    LoadPowerReturn(d.powerReturn, d.blinkOnWeakBattery);
}

void CDimmerDlg::NoteStoredLimits() {
    // Equal limits count as invalid too: 40 to 40 shows the note, 40 to 41 does not. Keep this the
    // exact opposite of the test in CheckOwnSettings.
    limitsNote_->setVisible(lowerLimit >= upperLimit);
}

void CDimmerDlg::WriteOwnSettings() {
    CDimmer& d = comp->dimmer;
    d.blinkOnWeakBattery = BlinkOnWeakBattery(d.blinkOnWeakBattery);
    d.powerReturn = PowerReturn(d.powerReturn);
    d.lowerLimit = lowerLimit;
    d.upperLimit = upperLimit;
}

// A member takes what the user changed, as the lead stored it, and keeps the rest.
void CDimmerDlg::CopyOwnSettings(CComp& member) const {
    // Reads the lead's stored settings and not the dialog's members, so WriteOwnSettings has to
    // run on the lead first.
    const CDimmer& d = comp->dimmer;
    CDimmer& m = member.dimmer;
    // If the user changed only the upper limit to 80, a member with 10 to 90 ends up with 10 to
    // 80.
    m.lowerLimit = TouchedValue(lowerLimit_, m.lowerLimit, d.lowerLimit);
    m.upperLimit = TouchedValue(upperLimit_, m.upperLimit, d.upperLimit);
    m.powerReturn = PowerReturn(m.powerReturn);
    m.blinkOnWeakBattery = BlinkOnWeakBattery(m.blinkOnWeakBattery);
}

// Stored limits the user left alone pass as they are.
bool CDimmerDlg::CheckOwnSettings() {
    // Touching one field puts the pair to the test. With 60 to 40 stored, an untouched OK passes;
    // changing the upper limit to 50 is refused, to 70 accepted.
    if (!AnyTouched({lowerLimit_, upperLimit_}) || lowerLimit < upperLimit) return true;
    RefuseFields(UiOf(Program()), {lowerLimit_, upperLimit_}, act_text::kInvalidLimits,
                 MB_OK | MB_ICONWARNING);
    return false;
}

// ---- initialisation and data exchange ----------------------------------------------------------

bool CDimmerDlg::OnInitDialog() {
    // The settings and olderMember must be ready before the base class initialises: as soon as a
    // slot is shown, FillFunctions and ApplyFunction ask hooks that read olderMember.
    LoadOwnSettings();
    const int older = OlderMemberVersion();
    const auto members = MembersWithGroupEntry();
    // The threshold itself counts as older: with 5, a member at version 5 matches and one at 6
    // does not. Without members the flag is false.
    olderMember = std::any_of(members.begin(), members.end(),
                              [older](const CComp* m) { return m->swMajor <= older; });
    return SensorSlotDialog::OnInitDialog();
}

// MinMax gets a value but no widget, so keep each call behind the Text call that reads that value.
// Whether the lower limit lies below the upper one is left to CheckOwnSettings.
void CDimmerDlg::DoDataExchange(DataExchange& dx) {
    dx.Text(dimmingTime_, dimmingTime);
    dx.MinMax(dimmingTime, 0, kMaxDimmingTime);
    dx.Text(brightness_, desiredBrightness);
    dx.MinMax(desiredBrightness, 0, kMaxPercent);
    dx.Check(lastValue_, lastValue);
    dx.Text(lowerLimit_, lowerLimit);
    dx.MinMax(lowerLimit, 0, kMaxPercent);
    dx.Text(upperLimit_, upperLimit);
    dx.MinMax(upperLimit, 0, kMaxPercent);
}

// ---- slots -------------------------------------------------------------------------------------

void CDimmerDlg::FillFunctions() {
    const int slot = Slot();
    const CSensorEntry& e = *CurrentEntry();
    const CChannel& row = *CurrentChannel();
    const bool pulse = sensorslots::IsPulse(row);
    const bool onOff = IsOnOffSensor(row);
    // The standard function governs all four slots, so it can be chosen on slot 0 alone, and not
    // for a pulse row.
    if (slot == 0 && !pulse) {
        AddFunction(
            QStr(LoadString(onOff ? docsvc_text::kSwitchStandard : docsvc_text::kDimStandard)),
            kStandard);
    }
    for (int code : {kOnDelayed, kOffDelayed, kOnWithWarning})
        AddFunction(SwitchingFunctionText(code), code);
    if ((slot == 0 || slot == 2) && !onOff) {
        // Slots 0 and 2 each open a pair; slot + 1 is the second event of the same pair.
        const int longPress = e.Funktion[slot + 1];
        // Push dimming takes over the second slot of the pair, so that slot must be empty. On slot
        // 0 it may also hold kStandard, because ApplyFunction put it there and clears it once slot
        // 0 gets another function.
        const bool pushAllowed =
            slot == 0 ? (longPress == kNone || longPress == kStandard) : longPress == kNone;
        if (pushAllowed) {
            const std::string text =
                sensorslots::TextPart(act_text::kDimmer, act_text::kPushDimming);
            // A pulse row has no kStandard entry; here push dimming gets the caption made by
            // Standard() instead.
            AddFunction(pulse ? Standard(text) : QStr(text), kPushDimming);
        }
        AddFunction(SwitchingFunctionText(kImpulse), kImpulse);
    }
    if ((slot == 1 || slot == 3) && OffersDimSteps() && !onOff) {
        AddFunction(DimmerText(act_text::kDimUp), kDimUp);
        AddFunction(DimmerText(act_text::kDimDown), kDimDown);
    }
    AddFunction(SwitchingFunctionText(kBlink), kBlink);
    AddFunction(QStr(LoadString(docsvc_text::kBrightness)), kBrightness);
    AddFunction(SwitchingFunctionText(kNone), kNone);
}

bool CDimmerDlg::SlotLocked() const {
    const CSensorEntry& e = *CurrentEntry();
    const int slot = Slot();
    // The standard function on slot 0 locks slots 1 to 3, and push dimming on slot 0 or 2 locks
    // the slot after it. The answer comes from the entry, so a new code must be stored before
    // asking.
    return !Editable() || (slot != 0 && e.Funktion[0] == kStandard) ||
           (slot == 1 && e.Funktion[0] == kPushDimming) ||
           (slot == 3 && e.Funktion[2] == kPushDimming);
}

void CDimmerDlg::ShowDimmingControls(int code, bool locked) {
    const bool dims = code != kNone;
    // The casts give the braced list one element type; with mixed pointer types the loop does not
    // compile.
    for (QWidget* w :
         {static_cast<QWidget*>(dimmingTimeLabel_), static_cast<QWidget*>(dimmingTime_),
          static_cast<QWidget*>(dimmingTimeUnit_)}) {
        w->setVisible(dims);
    }
    const bool brightness = code == kBrightness;
    for (QWidget* w : {static_cast<QWidget*>(brightnessLabel_), static_cast<QWidget*>(brightness_),
                       static_cast<QWidget*>(brightnessUnit_)}) {
        w->setVisible(brightness);
    }
    dimmingTime_->setEnabled(!locked);
    brightness_->setEnabled(!locked);
    // Visibility follows the function, while enabling also needs an unlocked slot, a new enough
    // device and a function that can return to a last value. The box therefore stays visible but
    // grey for blinking or a fixed brightness.
    lastValue_->setVisible(dims);
    lastValue_->setEnabled(!locked && OffersLastValue() && !KeepsNoLastValue(code));
}

void CDimmerDlg::ApplyFunction(int code) {
    CSensorEntry& e = *CurrentEntry();
    const int slot = Slot();
    SelectFunction(code);
    const bool noOperationTime =
        code == kNone || code == kPushDimming || code == kDimUp || code == kDimDown;
    ShowOperationTime((slot == 1 || slot == 3) && !noOperationTime);

    // ShowSwitchingTime also yields the lowest time allowed for this function; it is needed
    // further down, when the slider is set up.
    const int minimum = ShowSwitchingTime(code, PreWarningTime());

    // The standard function on slot 0 fills the other three slots.
    if (slot == 0) {
        // slotZeroMemory tells whether slot 0 held the standard function before. Going from
        // standard to blinking empties slots 1 to 3; going from blinking to impulse leaves them
        // alone.
        if (slotZeroMemory && code != kStandard) std::fill(e.Funktion + 1, e.Funktion + 4, kNone);
        if (code == kStandard) std::fill(e.Funktion + 1, e.Funktion + 4, kStandard);
        slotZeroMemory = code == kStandard;
    }
    e.Funktion[slot] = code;

    // Only valid after the code has been stored above, since SlotLocked looks at the entry.
    const bool locked = SlotLocked();
    EnableFunction(!locked);
    if (locked) {
        // A locked slot takes no times of its own, so what the calls above may have shown is
        // hidden again. This has to stay behind them.
        ShowOperationTime(false);
        ShowTime(false);
    }
    ShowDimmingControls(code, locked);
    SetupSwitchingTime(minimum, e.EZ[slot]);
    SetupOperationTime(e.BZ[slot]);
    StartSlotEdits(e.EZ[slot], TimeScale::Fine, e.BZ[slot], TimeScale::Fine);
    // Shown as stored; a slot only looked at keeps them, also out of the typing range.
    dimmingTime = e.DSpeed[slot];
    desiredBrightness = e.DPreset[slot];
    lastValue = e.Reserve[slot];
    dimmingTime_->setText(QString::number(dimmingTime));
    brightness_->setText(QString::number(desiredBrightness));
    lastValue_->setChecked(lastValue != 0);
    for (QWidget* w : {static_cast<QWidget*>(dimmingTime_), static_cast<QWidget*>(brightness_),
                       static_cast<QWidget*>(lastValue_)}) {
        // Marks the contents as filled by the program, so that they do not count as a change by
        // the user.
        MarkFilled(w);
    }
    RefreshCaptions();
}

void CDimmerDlg::ClearSlotControls() {
    // kNone hides the dimming controls whatever the device version.
    ShowDimmingControls(kNone, true);
}

bool CDimmerDlg::CommitSlot(CSensorEntry& entry, int slot) {
    // When the exchange refuses a value, the entry is left untouched.
    if (!UpdateData(true)) return false;
    // Slider times are stored only if the function takes them; otherwise the old ones stay. The
    // dimming values below are stored even while their fields are hidden, which is why
    // ApplyFunction loads them for every function. The function code is already in the entry by
    // then.
    if (TakesTime()) entry.EZ[slot] = TimeSliderValue(TimeSlider());
    if (TakesOperationTime()) entry.BZ[slot] = TimeSliderValue(OperationSlider());
    entry.DSpeed[slot] = dimmingTime;
    entry.DPreset[slot] = desiredBrightness;
    entry.Reserve[slot] = lastValue;
    return true;
}

void CDimmerDlg::CopyToSelectedRow(const CSensorEntry& from, CSensorEntry& to) const {
    SensorSlotDialog::CopyToSelectedRow(from, to);
    // The arrays go across whole, for all slots and whatever their functions, so the target row
    // gets hidden values too.
    std::copy(std::begin(from.DSpeed), std::end(from.DSpeed), std::begin(to.DSpeed));
    std::copy(std::begin(from.DPreset), std::end(from.DPreset), std::begin(to.DPreset));
    std::copy(std::begin(from.Reserve), std::end(from.Reserve), std::begin(to.Reserve));
}

QString CDimmerDlg::SlotCaption(const CSensorEntry& entry, int slot) const {
    const int code = entry.Funktion[slot];
    switch (code) {
        case kNone:
            return {};
        case kStandard: {
            // A kStandard in slots 1 to 3 means something only while slot 0 holds it as well;
            // alone it gets no caption.
            if (entry.Funktion[0] != kStandard) return {};
            constexpr int kCaptions[] = {docsvc_text::kDimUp, docsvc_text::kDimDown};
            if (slot == 0) return SharedText(act_text::kOn);
            if (slot == 2) return SharedText(act_text::kOff);
            // Under the standard function slots 0 to 3 read on, dim up, off, dim down.
            return QStr(LoadString(kCaptions[slot == 1 ? 0 : 1]));
        }
        case kPushDimming:
            return DimmerText(act_text::kPushDimming);
        case kDimUp:
            return DimmerText(act_text::kDimUp);
        case kDimDown:
            return DimmerText(act_text::kDimDown);
        case kBrightness:
            return QStr(LoadString(docsvc_text::kBrightness));
        case kOnDelayed:
        case kOffDelayed:
        case kOnWithWarning:
        case kImpulse:
        case kBlink:
            return SwitchingFunctionText(code);
        default:
            // A code this dialog does not know still gets a caption, so the slot does not look
            // empty.
            return SharedText(act_text::kUnknownFunction);
    }
}

// The device knows the standard function by slot 0 alone.
void CDimmerDlg::PrepareForTable(CSensorEntry& entry) const {
    // Undoes the fill done by ApplyFunction: four times standard becomes standard, none, none,
    // none. Other entries pass unchanged.
    if (entry.Funktion[0] == kStandard) std::fill(entry.Funktion + 1, entry.Funktion + 4, kNone);
}

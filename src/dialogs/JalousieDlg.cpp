#include "dialogs/JalousieDlg.h"

#include <algorithm>
#include <initializer_list>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>

#include "dialogs/ActuatorDialogTexts.h"
#include "dialogs/DialogParts.h"
#include "model/Comp.h"
#include "model/DocServiceTextIds.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"
#include "ui/Controls.h"
#include "ui/TimeScale.h"
#include "ui/TimeSlider.h"
#include "ui/UiStrings.h"
#include "ui/UserTouch.h"

namespace {

constexpr int kBlind = 10;
constexpr int kShutterWithOpening = 30;
constexpr int kShutter = 31;
constexpr int kOpen = 32;
constexpr int kClose = 33;
constexpr int kStop = 34;
constexpr int kSequence = 35;
constexpr int kSafetyOn = 38;
constexpr int kSafetyOff = 39;
constexpr int kSafetyAcknowledge = 40;

constexpr int kTenths = 10;

bool IsSafety(int code) {
    return code == kSafetyOn || code == kSafetyOff;
}

// Functions on slot 0 that take the other three slots along.
bool TakesAllSlots(int code) {
    return sensorslots::OneOf(code, {kBlind, kShutterWithOpening, kShutter, kSafetyOn, kSafetyOff});
}

// A function on a short press that, without a run time, also takes the long press of its side.
bool HoldsWithoutRunTime(int code) {
    return code != SensorSlotDialog::kNone && code != kStop;
}

QString BlindText(int index) {
    return QStr(sensorslots::TextPart(act_text::kBlind, index));
}

bool IsOnOffSensor(const CChannel& row) {
    return sensorslots::OneOf(row.sensorType, {5, 51, 23, 24});
}

bool IsBinaryOnOffSensor(const CChannel& row) {
    return sensorslots::IsBinaryInputType(row.sensorType) && sensorslots::IsBinarySwitch(row);
}

// "Öffnen" or "Schließen" without a run time on a short press is held on the long press too.
void HoldOnLongPress(CSensorEntry& e, int slot) {
    if ((slot != 0 && slot != 2) || e.EZ[slot] != 0) return;
    if (e.Funktion[slot] != kOpen && e.Funktion[slot] != kClose) return;
    e.Funktion[slot + 1] = e.Funktion[slot];
    e.EZ[slot + 1] = 0;
    e.BZ[slot + 1] = 0;
}

}  // namespace

std::string CJalousieDlg::FormatRunTime(int seconds) {
    if (seconds == 0) return LoadString(docsvc_text::kPushOperation);
    if (seconds > kLongestRunTime) return LoadString(docsvc_text::kNoAutomaticStop);
    if (seconds < 60) return Format(LoadString(kStrSeconds), seconds);
    return Format(LoadString(kStrMinutesSeconds), seconds / 60, seconds % 60);
}

std::string CJalousieDlg::FormatSafetyCycle(int seconds) {
    if (seconds == 0) return LoadString(docsvc_text::kNoCyclicReception);
    return FormatSeconds(seconds);
}

CJalousieDlg::CJalousieDlg(QWidget* parent) : SensorSlotDialog(kResource, parent) {
    auto* row = new QHBoxLayout;
    safetyLabel_ = new QLabel(BlindText(act_text::kSafetyPosition), this);
    safetyLabel_->setObjectName(QStringLiteral("safetyPositionLabel"));
    safetyPosition_ = new QComboBox(this);
    safetyPosition_->setObjectName(QStringLiteral("safetyPosition"));
    AddComboItem(safetyPosition_, Text(docsvc_text::kUpper), 0);
    AddComboItem(safetyPosition_, Text(docsvc_text::kLower), 1);
    AddComboItem(safetyPosition_, Text(docsvc_text::kStop), 2);
    row->addWidget(safetyLabel_);
    row->addWidget(safetyPosition_);
    row->addStretch(1);
    SlotArea()->addLayout(row);
}

bool CJalousieDlg::OnInitDialog() {
    SelectComboShowingCode(safetyPosition_, comp->jalousie.safetyPosition);
    MarkFilled(safetyPosition_);
    return SensorSlotDialog::OnInitDialog();
}

bool CJalousieDlg::IsSafetyActuator() const {
    return comp->type == 27;
}

// The mode the OEM dialog sets: type 27 keeps it in its second set, which outlives a reset.
int CJalousieDlg::BlindMode() const {
    return IsSafetyActuator() ? comp->jalousie.secondFunction : comp->jalousie.function;
}

bool CJalousieDlg::AllowsPushOperation(int slot) const {
    if (!IsSafetyActuator() || (slot != 0 && slot != 2)) return false;
    const CChannel& row = *CurrentChannel();
    if (sensorslots::SendsLongPresses(row.sensorType)) return true;
    return sensorslots::IsBinaryInputType(row.sensorType) &&
           (row.sensorMode == 0 || row.sensorMode == 3 ||
            (row.sensorMode == 2 && row.sensorChannel == 0));
}

void CJalousieDlg::FillFunctions() {
    const int slot = Slot();
    const CChannel& row = *CurrentChannel();
    const bool pulse = sensorslots::IsPulse(row);
    const bool binaryOnOff = IsBinaryOnOffSensor(row);
    const bool onOff = IsOnOffSensor(row);
    const int mode = BlindMode();
    auto standardIf = [](bool standard, int textId) {
        return standard ? Standard(LoadString(textId)) : Text(textId);
    };
    if (slot == 0 && !pulse && !binaryOnOff && !onOff) {
        const bool shutterMode = mode == kShutter || mode == kShutterWithOpening;
        AddFunction(IsSafetyActuator() && shutterMode ? BlindText(act_text::kBlindPlain)
                                                      : Text(docsvc_text::kBlindStandard),
                    kBlind);
        AddFunction(standardIf(mode == kShutter, docsvc_text::kShutter), kShutter);
        AddFunction(standardIf(mode == kShutterWithOpening, docsvc_text::kShutterWithOpening),
                    kShutterWithOpening);
    }
    AddFunction(standardIf(onOff && slot == 0, docsvc_text::kOpen), kOpen);
    AddFunction(standardIf(onOff && slot == 2, docsvc_text::kClose), kClose);
    if (slot == 0 || slot == 2) {
        AddFunction(Text(docsvc_text::kStop), kStop);
        if (!onOff)
            AddFunction(standardIf(pulse || binaryOnOff, docsvc_text::kSequence), kSequence);
    }
    if (IsSafetyActuator()) {
        if (slot == 0 && !pulse) {
            AddFunction(Text(docsvc_text::kSafetyOn), kSafetyOn);
            AddFunction(Text(docsvc_text::kSafetyOff), kSafetyOff);
        }
        AddFunction(Text(docsvc_text::kSafetyAcknowledge), kSafetyAcknowledge);
    }
    AddFunction(QStr(LoadString(kStrNoFunction)), kNone);
}

bool CJalousieDlg::SlotLocked() const {
    const CSensorEntry& e = *CurrentEntry();
    const int slot = Slot();
    if (!Editable()) return true;
    if (slot != 0 && TakesAllSlots(e.Funktion[0])) return true;
    if (slot == 1 && HoldsWithoutRunTime(e.Funktion[0]) && e.EZ[0] == 0) return true;
    return slot == 3 && HoldsWithoutRunTime(e.Funktion[2]) && e.EZ[2] == 0;
}

void CJalousieDlg::ApplyFunction(int code) {
    CSensorEntry& e = *CurrentEntry();
    const int slot = Slot();
    SelectFunction(code);
    // Showing a slot applies the function it holds: the other slots stay as they were read.
    const bool chosen = code != e.Funktion[slot];
    if (slot == 0) {
        if (chosen && TakesAllSlots(code)) {
            std::fill(e.Funktion + 1, e.Funktion + 4, code);
        } else if (chosen && slotZeroMemory) {
            std::fill(e.Funktion + 1, e.Funktion + 4, kNone);
        }
        slotZeroMemory = TakesAllSlots(code);
    }
    e.Funktion[slot] = code;
    if (chosen) HoldOnLongPress(e, slot);

    const bool locked = SlotLocked();
    EnableFunction(!locked);
    const bool runs = !locked && code != kNone && code != kStop && code != kSafetyAcknowledge;
    const bool operation =
        !locked && (IsSafety(code) || ((slot == 1 || slot == 3) && code != kNone && code != kStop));
    ShowTime(runs);
    ShowOperationTime(operation);
    TimeCaption()->setText(BlindText(act_text::kRunTime));
    OperationCaption()->setText(IsSafety(code) ? BlindText(act_text::kSafetyCycle)
                                               : SharedText(act_text::kOperationTime));
    const bool safetyPosition = IsSafety(e.Funktion[0]);
    safetyLabel_->setVisible(safetyPosition);
    safetyPosition_->setVisible(safetyPosition);
    SetupSliders(e, code);
    RefreshCaptions();
}

// The run time on the fine scale up to the "endless" step; the operation slider carries the
// cyclic-reception time of a safety function on its own scale, and otherwise the operation time
// (1..5 s, the first steps of the fine scale).
void CJalousieDlg::SetupSliders(const CSensorEntry& e, int code) {
    const int slot = Slot();
    const int seconds = e.EZ[slot] / kTenths;
    const int shownSeconds = seconds > kLongestRunTime ? kEndlessRunTime : seconds;
    SetupTimeSlider(TimeSlider(), TimeText(), AllowsPushOperation(slot) ? 0 : 1, kEndlessRunTime,
                    shownSeconds, TimeScale::Fine, FormatRunTime);
    if (IsSafety(code)) {
        const int cycle = e.BZ[slot] == 1 ? 0 : e.BZ[slot];
        SetupTimeSlider(OperationSlider(), OperationText(), 0, kSliderMaxTime, cycle,
                        TimeScale::SafetyCycle, FormatSafetyCycle);
        StartSlotEdits(shownSeconds, TimeScale::Fine, cycle, TimeScale::SafetyCycle);
    } else {
        SetupOperationTime(e.BZ[slot]);
        StartSlotEdits(shownSeconds, TimeScale::Fine, e.BZ[slot], TimeScale::Fine);
    }
}

void CJalousieDlg::ClearSlotControls() {
    safetyLabel_->hide();
    safetyPosition_->hide();
}

// Only what the user set is stored: a slot merely looked at keeps its times, also those its
// sliders cannot show (a locked slot's, one between two steps), and moving one slider leaves the
// other's time alone. A new function takes a shown time only where the slider could not show the
// stored one (outside its range), since that is what the user then sees. The blind's own run time
// follows a run time the user set.
bool CJalousieDlg::CommitSlot(CSensorEntry& entry, int slot) {
    if (TakesTime()) {
        entry.EZ[slot] = TimeSliderValue(TimeSlider()) * kTenths;
        lastRunTime_ = entry.EZ[slot];
    }
    if (TakesOperationTime()) entry.BZ[slot] = TimeSliderValue(OperationSlider());
    HoldOnLongPress(entry, slot);
    return true;
}

QString CJalousieDlg::SlotCaption(const CSensorEntry& entry, int slot) const {
    const int code = entry.Funktion[slot];
    const bool upper = slot < 2;
    const bool shortPress = slot % 2 == 0;
    switch (code) {
        case kNone:
            return {};
        case kBlind: {
            if (!shortPress) return Text(upper ? docsvc_text::kOpen : docsvc_text::kClose);
            return BlindText(upper ? act_text::kSlatsUp : act_text::kSlatsDown);
        }
        case kShutter:
        case kShutterWithOpening:
            if (shortPress) return Text(docsvc_text::kStop);
            if (upper) return Text(docsvc_text::kOpen);
            return code == kShutter ? Text(docsvc_text::kClose)
                                    : BlindText(act_text::kCloseAndOpenBriefly);
        case kOpen:
            return Text(docsvc_text::kOpen);
        case kClose:
            return Text(docsvc_text::kClose);
        case kStop:
            return Text(docsvc_text::kStop);
        case kSequence:
            return Text(docsvc_text::kSequence);
        case kSafetyOn:
        case kSafetyOff: {
            if (!shortPress) return {};
            const bool activates = (code == kSafetyOn) == upper;
            return BlindText(activates ? act_text::kSafetyActivate : act_text::kSafetyRelease);
        }
        case kSafetyAcknowledge:
            return Text(docsvc_text::kSafetyAcknowledge);
        default:
            return SharedText(act_text::kUnknownFunction);
    }
}

// The device knows the blind and shutter modes by slot 0 alone.
void CJalousieDlg::PrepareForTable(CSensorEntry& entry) const {
    const int code = entry.Funktion[0];
    if (code == kBlind || code == kShutter || code == kShutterWithOpening)
        std::fill(entry.Funktion + 1, entry.Funktion + 4, kNone);
}

bool CJalousieDlg::CheckOwnSettings() {
    const auto& entries = WorkingEntries();
    const auto safetyObjects = std::count_if(
        entries.begin(), entries.end(), [](const auto& e) { return IsSafety(e->Funktion[0]); });
    if (safetyObjects <= kMaxSafetyObjects) return true;
    ShowMessage(UiOf(ServicesOfDialog()), act_text::kTooManySafetyObjects, MB_OK | MB_ICONWARNING);
    return false;
}

// Whether the blind has safety objects follows from its table (CComp::HasSensorFunction38Or39).
void CJalousieDlg::WriteOwnSettings() {
    comp->jalousie.safetyPosition = TouchedValue(safetyPosition_, comp->jalousie.safetyPosition,
                                                 SelectedComboData(safetyPosition_));
    if (lastRunTime_ >= 0) comp->jalousie.runTime = lastRunTime_;
}

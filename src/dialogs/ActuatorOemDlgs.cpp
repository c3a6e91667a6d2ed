/*
 * Lets the user edit timing, learning and safety defaults of a switching, a dimming and a blind
 * actuator. Each dialog copies the component's values into its own members when it opens,
 * exchanges those with the controls, and changes the component only in WriteBack. The switching
 * and dimming dialogs share one block of four rows, while the blind dialog also checks its run
 * time against the chosen mode. Where a device has two sets of values, its software version or
 * type decides which set is shown.
 */
#include "dialogs/ActuatorOemDlgs.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "dialogs/ActuatorDialogParts.h"
#include "dialogs/DeviceDialogTexts.h"
#include "dialogs/OemDialogTexts.h"
#include "images/HeldRanges.h"
#include "model/Comp.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/UserTouch.h"

// --- the pre-warning rows ----------------------------------------------------------------------

void PreWarningRows::Build(QWidget* owner, QGridLayout* grid, int row) {
    // Takes the four grid rows from row to row + 3, so a caller's own rows have to start at row +
    // 4. The widgets belong to their Qt parent; the pointers kept here do not own them.
    time_ =
        AddValueRow(owner, grid, row, "Vorwarnzeit vor Ausschalten:", "Sekunden", "preWarningTime");
    blinks_ = AddValueRow(owner, grid, row + 1, "Blinkvorgänge bei Vorwarnung", "x blinken",
                          "preWarningBlinks");
    blinkWhenLearning_ =
        AddCheckRow(owner, grid, row + 2, "Blinken beim Lernen", "blinkWhenLearning");
    pwmRestart_ = AddCheckRow(owner, grid, row + 3,
                              "PWM-Intervall neu starten bei neuer PWM-Vorgabe ", "pwmRestart");
}

void PreWarningRows::Exchange(DataExchange& dx) {
    dx.Text(time_, values.time);
    // Each range check directly follows the exchange of its number, so a refusal concerns the
    // field just read.
    dx.MinMax(values.time, 0, kMaxTime);
    dx.Text(blinks_, values.blinks);
    dx.MinMax(values.blinks, 0, kMaxBlinks);
    dx.Check(blinkWhenLearning_, values.blinkWhenLearning);
    dx.Check(pwmRestart_, values.pwmRestart);
}

// The order is time, blinks, learning, restart. CSchaltaktorOemDlg::WriteBack picks the flags by
// position, so both have to change together.
std::array<bool, 4> PreWarningRows::Touched() const {
    return {UserTouched(time_), UserTouched(blinks_), UserTouched(blinkWhenLearning_),
            UserTouched(pwmRestart_)};
}

// --- switching actuator ------------------------------------------------------------------------

CSchaltaktorOemDlg::CSchaltaktorOemDlg(QWidget* parent) : DeviceDialog(kResource, {}, parent) {
    auto* grid = new QGridLayout;
    rows_.Build(this, grid, 0);
    // Row 4 is the first one free below the shared block, which starts at 0.
    basicModePush_ = AddCheckRow(this, grid, 4, "Tastfunktion im Basicmode", "basicModePush");
    Body()->addLayout(grid);
    Body()->addWidget(AddNote(this, oem_text::kValuesLostOnReset, "valuesLostOnReset"));
    Body()->addStretch(1);
}

// Older devices know only the first set; newer ones take the second, so that is what they show.
bool CSchaltaktorOemDlg::OnInitDialog() {
    const CSchaltaktor& s = comp->schaltaktor;
    if (comp->swMajor < kSecondSetVersion) {
        // The values are matched by position with the members of Values, here and in the other
        // branch.
        rows_.values = {s.preWarningTime, s.preWarningBlinks, s.blinkWhenLearning, s.pwmRestart};
        basicModePushValue_ = s.basicModePush;
    } else {
        rows_.values = {s.secondPreWarningTime, s.secondPreWarningBlinks, s.secondBlinkWhenLearning,
                        s.secondPwmRestart};
        basicModePushValue_ = s.secondBasicModePush;
    }
    // The values have to be in place before the base class runs, since nothing else in this class
    // brings them to the controls.
    DeviceDialog::OnInitDialog();
    setWindowTitle(QStr(comp->GetName()));
    return true;
}

void CSchaltaktorOemDlg::DoDataExchange(DataExchange& dx) {
    rows_.Exchange(dx);
    dx.Check(basicModePush_, basicModePushValue_);
}

// Both sets get a value the user changed, whichever set the device uses; an untouched one
// leaves each set as it is.
void CSchaltaktorOemDlg::WriteBack() {
    CSchaltaktor& s = comp->schaltaktor;
    const PreWarningRows::Values& v = rows_.values;
    const std::array<bool, 4> touched = rows_.Touched();
    // Suppose the first set holds 5 and the second 8, and a newer device shows 8. Left untouched,
    // the sets stay 5 and 8; once the user types 10, both become 10. Writing without the flag
    // would copy the shown 8 over the hidden 5.
    const auto both = [](bool changed, std::int32_t& first, std::int32_t& second, int value) {
        if (changed) first = second = value;
    };
    both(touched[0], s.preWarningTime, s.secondPreWarningTime, v.time);
    both(touched[1], s.preWarningBlinks, s.secondPreWarningBlinks, v.blinks);
    both(touched[2], s.blinkWhenLearning, s.secondBlinkWhenLearning, v.blinkWhenLearning);
    both(touched[3], s.pwmRestart, s.secondPwmRestart, v.pwmRestart);
    // This check box is not part of the shared rows, so Touched() does not cover it.
    both(UserTouched(basicModePush_), s.basicModePush, s.secondBasicModePush, basicModePushValue_);
}

// --- dimming actuator --------------------------------------------------------------------------

CDimmerOemDlg::CDimmerOemDlg(QWidget* parent)
    : DeviceDialog(kResource, {.offersOkAndLoad = true}, parent) {
    auto* grid = new QGridLayout;
    rows_.Build(this, grid, 0);
    Body()->addLayout(grid);
    Body()->addWidget(AddNote(this, oem_text::kValuesLostOnReset, "valuesLostOnReset"));
    Body()->addStretch(1);
}

bool CDimmerOemDlg::OnInitDialog() {
    const CDimmer& d = comp->dimmer;
    // There is a single set here, so no software version is asked for.
    rows_.values = {d.preWarningTime, d.preWarningBlinks, d.blinkWhenLearning, d.pwmRestart};
    DeviceDialog::OnInitDialog();
    setWindowTitle(QStr(comp->GetName()));
    return true;
}

void CDimmerOemDlg::DoDataExchange(DataExchange& dx) {
    rows_.Exchange(dx);
}

// No touch flags are needed: each value goes back to the one member it was loaded from, and there
// is no second set that could be overwritten.
void CDimmerOemDlg::WriteBack() {
    CDimmer& d = comp->dimmer;
    const PreWarningRows::Values& v = rows_.values;
    d.preWarningTime = v.time;
    d.preWarningBlinks = v.blinks;
    d.blinkWhenLearning = v.blinkWhenLearning;
    d.pwmRestart = v.pwmRestart;
}

// --- blind actuator ----------------------------------------------------------------------------

CJalousieOemDlg::CJalousieOemDlg(QWidget* parent) : DeviceDialog(kResource, {}, parent) {
    // Both notes are created because the constructor does not look at the device; OnInitDialog
    // shows the one that fits its type.
    keptNote_ = AddNote(this, dlg_text::kKeptAfterReset, "valuesKeptOnReset");
    lostWarning_ = AddNote(this, oem_text::kValuesLostOnReset, "valuesLostOnReset");
    Body()->addWidget(keptNote_);
    Body()->addWidget(lostWarning_);
    Body()->addWidget(BuildTimes());
    Body()->addWidget(basicMode_ = BuildBasicMode());
    Body()->addWidget(safety_ = BuildSafety());
    Body()->addStretch(1);
}

QWidget* CJalousieOemDlg::BuildTimes() {
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    reversalPause_ = AddValueRow(box, grid, 0, "Pause Richtungswechsel:", "ms", "reversalPause");
    stepDuration_ = AddValueRow(box, grid, 1, "Step Dauer", "ms", "stepDuration");
    counterRunTime_ = AddValueRow(box, grid, 2, "Gegenlaufzeit", "ms", "counterRunTime");
    pushModeTime_ = AddValueRow(box, grid, 3, "Tastbetrieb", "ms", "pushModeTime");
    blinkWhenLearning_ = AddCheckRow(box, grid, 4, "Blinken beim Lernen", "blinkWhenLearning");
    // The empty column 3 takes the spare width, which keeps caption, value and unit close
    // together.
    grid->setColumnStretch(3, 1);
    return box;
}

QWidget* CJalousieOemDlg::BuildBasicMode() {
    auto* group = new QGroupBox(QStringLiteral("Defaultwerte für den Basic-Mode:"), this);
    group->setObjectName(QStringLiteral("basicMode"));
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("Funktion"), group), 0, 0);
    auto* modes = new QVBoxLayout;
    QRadioButton* blind = MakeNamedRadio(group, "Jalousie (Standard)", "modeBlind");
    QRadioButton* shutter = MakeNamedRadio(group, "Rollladen", "modeShutter");
    QRadioButton* opening = MakeNamedRadio(group, "Rollladen mit Öffnen", "modeShutterWithOpening");
    for (QRadioButton* radio : {blind, shutter, opening}) modes->addWidget(radio);
    // The button order is the numbering that ModeIndex and ModeCode translate, so a new or moved
    // button needs a change in both.
    mode_ = MakeRadioGroup(group, {blind, shutter, opening});
    grid->addLayout(modes, 0, 1, 1, 2);
    runTime_ = AddValueRow(group, grid, 1, "Laufzeit", "Sek.", "runTime");
    auto* hint = AddNote(group, oem_text::kRunTimeHint, "runTimeHint");
    grid->addWidget(hint, 2, 0, 1, 4);
    grid->setColumnStretch(3, 1);
    return group;
}

QWidget* CJalousieOemDlg::BuildSafety() {
    auto* group = new QGroupBox(QStringLiteral("Defaultwerte für Sicherheit:"), this);
    group->setObjectName(QStringLiteral("safety"));
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("Sicherheitsposition:"), group), 0, 0);
    safetyPosition_ = new QComboBox(group);
    safetyPosition_->setObjectName(QStringLiteral("safetyPosition"));
    grid->addWidget(safetyPosition_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Verknüpfung:"), group), 1, 0);
    QRadioButton* orLink = MakeNamedRadio(group, "ODER", "safetyLinkOr");
    QRadioButton* andLink = MakeNamedRadio(group, "UND", "safetyLinkAnd");
    auto* links = new QHBoxLayout;
    links->addWidget(orLink);
    links->addWidget(andLink);
    links->addStretch(1);
    grid->addLayout(links, 1, 1);
    // Unlike the mode, this index is stored as it is, without a translation. Swapping the two
    // buttons would change the meaning of values already stored.
    safetyLink_ = MakeRadioGroup(group, {orLink, andLink});
    cycleExpired_ =
        AddCheckRow(group, grid, 2, "Zykluszeit wird bei Neustart als abgelaufen interpretiert",
                    "cycleExpiredAtRestart");
    resetSafety_ = AddCheckRow(group, grid, 3,
                               "Bei Neustart Sicherheitsfunktionen rücksetzen (alles freigegeben)",
                               "resetSafetyAtRestart");
    grid->setColumnStretch(2, 1);
    return group;
}

// Gives -1 for a code without a button, which leaves the group unselected and tells WriteBack to
// keep the stored code.
int CJalousieOemDlg::ModeIndex(std::int32_t code) {
    switch (code) {
        case CJalousie::kFunctionBlind:
            return kBlind;
        case CJalousie::kFunctionShutter:
            return kShutter;
        case CJalousie::kFunctionShutterWithOpening:
            return kShutterWithOpening;
        default:
            return -1;
    }
}

// An index of -1 would come out as the blind function, so callers have to rule it out first, as
// WriteBack does.
std::int32_t CJalousieOemDlg::ModeCode(int index) {
    switch (index) {
        case kShutter:
            return CJalousie::kFunctionShutter;
        case kShutterWithOpening:
            return CJalousie::kFunctionShutterWithOpening;
        default:
            return CJalousie::kFunctionBlind;
    }
}

// Whole seconds only: 125 tenths are shown as 12. The unlimited value is translated before the
// division, which would otherwise turn it into an ordinary number.
int CJalousieOemDlg::ShownRunTime(std::int32_t tenths) {
    return tenths == CJalousie::kUnlimitedRunTime ? kEndlessRunTime : tenths / 10;
}

// Not an exact inverse of ShownRunTime: 125 tenths are shown as 12 and would come back as 120.
// That is why RunTimeTenths uses this result only for a field the user touched.
std::int32_t CJalousieOemDlg::StoredRunTime(int seconds) {
    return seconds == kEndlessRunTime ? CJalousie::kUnlimitedRunTime : seconds * 10;
}

bool CJalousieOemDlg::IsSecondGeneration() const {
    return comp->type == kSecondGeneration;
}

// Type 27 edits its second set, the one the device keeps over a reset; type 18 the times of its
// only set.
bool CJalousieOemDlg::OnInitDialog() {
    const CJalousie& j = comp->jalousie;
    const bool second = IsSecondGeneration();
    keptNote_->setVisible(second);
    lostWarning_->setVisible(!second);
    // The list is filled before the base class runs, because ExchangeComboIndex compares the index
    // with the number of entries and would select nothing in an empty list. Clearing first avoids
    // duplicates if the dialog is initialised again.
    safetyPosition_->clear();
    for (const char* position : {"Oben", "Unten", "Stop"})
        safetyPosition_->addItem(QString::fromUtf8(position));
    if (second) {
        times_ = {j.secondReversalPause, j.secondStepDuration, j.secondCounterRunTime,
                  j.secondPushModeTime, j.secondBlinkWhenLearning};
        modeIndex_ = ModeIndex(j.secondFunction);
        runTimeValue_ = ShownRunTime(j.secondBasicModeRunTime);
        // Position and link are taken over unchecked; the exchange shows no selection for a
        // position outside the list.
        safetyIndex_ = j.secondSafetyPosition;
        safetyLinkIndex_ = j.secondSafetyLink;
        cycleExpiredValue_ = j.secondCycleExpiredAtRestart;
        resetSafetyValue_ = j.secondResetSafetyAtRestart;
    } else {
        times_ = {j.reversalPause, j.stepDuration, j.counterRunTime, j.pushModeTime,
                  j.blinkWhenLearning};
    }
    basicMode_->setEnabled(second);
    safety_->setEnabled(second);
    DeviceDialog::OnInitDialog();
    // Qt selects the first entry when one is added to an empty combo box, and for this type the
    // exchange returns before it reaches the box. Without this line the disabled box would show
    // "Oben".
    if (!second) safetyPosition_->setCurrentIndex(-1);  // type 18 has no safety defaults
    setWindowTitle(QStr(comp->GetName()));
    return true;
}

void CJalousieOemDlg::DoDataExchange(DataExchange& dx) {
    using J = CJalousie;
    ExchangeTime(dx, reversalPause_, times_.reversalPause, &J::reversalPause,
                 &J::secondReversalPause, kMaxTime);
    ExchangeTime(dx, stepDuration_, times_.stepDuration, &J::stepDuration, &J::secondStepDuration,
                 kMaxTime);
    ExchangeTime(dx, counterRunTime_, times_.counterRunTime, &J::counterRunTime,
                 &J::secondCounterRunTime, kMaxCounterRunTime);
    ExchangeTime(dx, pushModeTime_, times_.pushModeTime, &J::pushModeTime, &J::secondPushModeTime,
                 kMaxTime);
    dx.Check(blinkWhenLearning_, times_.blinkWhenLearning);
    // The controls below belong to the two groups that are disabled for type 18, and their members
    // were not loaded from the device.
    if (!IsSecondGeneration()) return;
    ExchangeRadio(dx, mode_, modeIndex_);
    dx.Text(runTime_, runTimeValue_);
    // A number past the field is refused naming the run times the device takes; one within is
    // judged with the endless value by CheckValues.
    dx.MinMax(std::clamp(runTimeValue_, 0, kMaxRunTime), 0, kMaxRunTime);
    ExchangeComboIndex(dx, safetyPosition_, safetyIndex_);
    ExchangeRadio(dx, safetyLink_, safetyLinkIndex_);
    dx.Check(cycleExpired_, cycleExpiredValue_);
    dx.Check(resetSafety_, resetSafetyValue_);
}

// The two member pointers serve only to look up the limits of the set in use; the number itself
// travels through value, and the component is not touched.
void CJalousieOemDlg::ExchangeTime(DataExchange& dx, QLineEdit* field, int& value,
                                   std::int32_t CJalousie::*first, std::int32_t CJalousie::*second,
                                   int maximum) {
    const memberrows::HeldRange held = BlindActuatorHeld(IsSecondGeneration() ? second : first);
    dx.Text(field, value);
    // The narrower limit wins on each side. With a held range of -100 to 500 and a maximum of
    // 1000, the field takes 0 to 500. The explicit long long gives both arguments of each
    // comparison one type.
    dx.MinMax(value, std::max<long long>(0, held.minimum),
              std::min<long long>(maximum, held.maximum));
    dx.MultipleOf(value, held.step);
}

// Only what the user typed or chose is checked. A negative run time is refused with the run-time
// message as well: the device would read it as a huge time.
bool CJalousieOemDlg::CheckValues() {
    if (!IsSecondGeneration()) return true;
    const bool endless = runTimeValue_ == kEndlessRunTime;
    const bool runTimeTyped = UserTouched(runTime_);
    // The endless value is exempt from the range. An untouched field is not judged, so a stored
    // run time outside the range does not block changes to other fields.
    if (runTimeTyped && (runTimeValue_ < 0 || runTimeValue_ > kMaxRunTime) && !endless) {
        RefuseFields(UiOf(Program()), {runTime_}, oem_text::kInvalidRunTime, MB_OK);
        return false;
    }
    // A stored code without a button gives -1 on both sides, so it does not count as chosen while
    // the group stays empty.
    const bool modeChosen = modeIndex_ != ModeIndex(comp->jalousie.secondFunction);
    // Shutter with opening needs a limited run time above zero. The test uses tenths, not the
    // shown number: a stored 5 tenths appears as 0 but passes while untouched, whereas a typed 0
    // is refused. If neither run time nor mode changed, a stored bad pair is left alone.
    if ((runTimeTyped || modeChosen) && modeIndex_ == kShutterWithOpening &&
        (RunTimeTenths() == 0 || RunTimeTenths() == CJalousie::kUnlimitedRunTime)) {
        RefuseFields(UiOf(Program()), {runTime_}, oem_text::kShutterWithOpeningRunTime, MB_OK);
        return false;
    }
    return true;
}

// The run time as typed, or as stored (in tenths, which the field cannot show) when untouched.
std::int32_t CJalousieOemDlg::RunTimeTenths() const {
    return TouchedValue(runTime_, comp->jalousie.secondBasicModeRunTime,
                        StoredRunTime(runTimeValue_));
}

void CJalousieOemDlg::WriteBack() {
    CJalousie& j = comp->jalousie;
    // Only the set that was shown is written. For type 18 that is the first one, and the return
    // keeps its times out of the second.
    if (!IsSecondGeneration()) {
        j.reversalPause = times_.reversalPause;
        j.stepDuration = times_.stepDuration;
        j.counterRunTime = times_.counterRunTime;
        j.pushModeTime = times_.pushModeTime;
        j.blinkWhenLearning = times_.blinkWhenLearning;
        return;
    }
    // A stored mode the window does not know stays until one is chosen.
    if (modeIndex_ >= 0) j.secondFunction = ModeCode(modeIndex_);
    // When the field is untouched, this writes the stored tenths back unchanged, so 125 stays 125.
    j.secondBasicModeRunTime = RunTimeTenths();
    // An unknown stored position or link shows none; it stays as it was unless one is chosen.
    if (safetyIndex_ >= 0) j.secondSafetyPosition = safetyIndex_;
    if (safetyLinkIndex_ >= 0) j.secondSafetyLink = safetyLinkIndex_;
    j.secondCycleExpiredAtRestart = cycleExpiredValue_;
    j.secondResetSafetyAtRestart = resetSafetyValue_;
    // The times of type 27 go to the second set alone; the first keeps its values, unlike in the
    // switching actuator's dialog, where a change reaches both.
    j.secondReversalPause = times_.reversalPause;
    j.secondStepDuration = times_.stepDuration;
    j.secondCounterRunTime = times_.counterRunTime;
    j.secondPushModeTime = times_.pushModeTime;
    j.secondBlinkWhenLearning = times_.blinkWhenLearning;
}

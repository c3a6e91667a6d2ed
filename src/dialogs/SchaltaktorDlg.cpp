/*
 * Lets the user choose, for each event of a linked sensor, how the switching actuator reacts, and
 * adds the device's own power-return and battery settings. The base dialog handles rows and slots
 * and calls in here to fill the function list, apply a chosen function, take the slider times and
 * name the slots. Choosing the standard function on slot 0 also governs slot 2, and the push
 * function on slot 0 or 2 locks the slot after it.
 */
#include "dialogs/SchaltaktorDlg.h"

#include <QCheckBox>

#include "dialogs/ActuatorDialogTexts.h"
#include "model/Comp.h"
#include "model/DocServiceTextIds.h"
#include "platform/StringTable.h"
#include "ui/Controls.h"
#include "ui/TimeScale.h"
#include "ui/TimeSlider.h"
#include "ui/UiStrings.h"

namespace {

// Software 5 still uses the first pre-warning time, software 6 already the second.
constexpr int kSecondSetVersion = 6;

}  // namespace

CSchaltaktorDlg::CSchaltaktorDlg(QWidget* parent) : SensorSlotDialog(kResource, parent) {
    // Must happen in the constructor, since OnInitDialog fills these controls before it calls the
    // base.
    BuildPowerReturnControls();
}

bool CSchaltaktorDlg::OnInitDialog() {
    LoadPowerReturn(comp->schaltaktor.powerReturn, comp->schaltaktor.blinkOnWeakBattery);
    return SensorSlotDialog::OnInitDialog();
}

int CSchaltaktorDlg::PreWarningTime() const {
    const CSchaltaktor& s = comp->schaltaktor;
    return comp->swMajor < kSecondSetVersion ? s.preWarningTime : s.secondPreWarningTime;
}

void CSchaltaktorDlg::FillFunctions() {
    const int slot = Slot();
    const CSensorEntry& e = *CurrentEntry();
    // A pulse channel is not offered the standard function; its impulse entry carries the standard
    // suffix instead.
    const bool pulse = sensorslots::IsPulse(*CurrentChannel());
    if (slot == 0 && !pulse) AddFunction(SwitchingFunctionText(kStandard), kStandard);
    for (int code : {kOnDelayed, kOffDelayed, kOnWithWarning})
        AddFunction(SwitchingFunctionText(code), code);
    if (slot == 0 || slot == 2) {
        // The push function takes the long press of its side as well.
        if (e.Funktion[slot + 1] == kNone) AddFunction(SwitchingFunctionText(kPush), kPush);
        AddFunction(
            pulse ? Standard(LoadString(docsvc_text::kImpulse)) : SwitchingFunctionText(kImpulse),
            kImpulse);
    }
    AddFunction(SwitchingFunctionText(kBlink), kBlink);
    AddFunction(SwitchingFunctionText(kNone), kNone);
}

bool CSchaltaktorDlg::SlotLocked() const {
    const CSensorEntry& e = *CurrentEntry();
    const int slot = Slot();
    // A slot is locked while another one decides it: slot 2 follows the standard function of slot
    // 0, and slots 1 and 3 are the long presses used up by push on 0 and 2.
    return !Editable() || (slot == 2 && e.Funktion[0] == kStandard) ||
           (slot == 1 && e.Funktion[0] == kPush) || (slot == 3 && e.Funktion[2] == kPush);
}

void CSchaltaktorDlg::ApplyFunction(int code) {
    CSensorEntry& e = *CurrentEntry();
    const int slot = Slot();
    SelectFunction(code);
    ShowOperationTime((slot == 1 || slot == 3) && code != kPush && code != kNone);

    const int minimum = ShowSwitchingTime(code, PreWarningTime());

    // The standard function on slot 0 takes slot 2 (the lower side) along.
    if (slot == 0) {
        // slotZeroMemory tells whether slot 0 held the standard function before. Going from
        // standard to blink clears slot 2, while going from push to blink leaves slot 2 as it is.
        if (slotZeroMemory && code != kStandard) e.Funktion[2] = kNone;
        if (!slotZeroMemory && code == kStandard) e.Funktion[2] = kStandard;
        slotZeroMemory = code == kStandard;
    }
    e.Funktion[slot] = code;

    const bool locked = SlotLocked();
    EnableFunction(!locked);
    // Hiding the sliders also keeps CommitSlot from storing their times, as TakesTime and
    // TakesOperationTime ask for visible sliders.
    if (locked) {
        ShowOperationTime(false);
        ShowTime(false);
    }
    SetupSwitchingTime(minimum, e.EZ[slot]);
    SetupOperationTime(e.BZ[slot]);
    // Comes after both set-ups, because it compares the stored times with the slider ranges just
    // set.
    StartSlotEdits(e.EZ[slot], TimeScale::Fine, e.BZ[slot], TimeScale::Fine);
    RefreshCaptions();
}

bool CSchaltaktorDlg::CommitSlot(CSensorEntry& entry, int slot) {
    if (TakesTime()) entry.EZ[slot] = TimeSliderValue(TimeSlider());
    if (TakesOperationTime()) entry.BZ[slot] = TimeSliderValue(OperationSlider());
    return true;
}

QString CSchaltaktorDlg::SlotCaption(const CSensorEntry& entry, int slot) const {
    const int code = entry.Funktion[slot];
    if (code == kNone) return {};
    if (code == kStandard) {
        // Slot 0 reads as on and slot 2 as off, but only while slot 0 holds the standard function;
        // a lone standard code on slot 2 gets no caption.
        if (entry.Funktion[0] != kStandard) return {};
        if (slot == 0) return SharedText(act_text::kOn);
        if (slot == 2) return SharedText(act_text::kOff);
        return {};
    }
    if (code >= kOnDelayed && code <= kBlink) return SwitchingFunctionText(code);
    return SharedText(act_text::kUnknownFunction);
}

// The device knows the standard function by slot 0 alone.
void CSchaltaktorDlg::PrepareForTable(CSensorEntry& entry) const {
    // Undoes the mark ApplyFunction puts on slot 2 for the window.
    if (entry.Funktion[2] == kStandard) entry.Funktion[2] = kNone;
}

void CSchaltaktorDlg::WriteOwnSettings() {
    comp->schaltaktor.blinkOnWeakBattery = BlinkOnWeakBattery(comp->schaltaktor.blinkOnWeakBattery);
    comp->schaltaktor.powerReturn = PowerReturn(comp->schaltaktor.powerReturn);
}

// A member takes what the user changed (as the lead took it) and keeps the rest.
void CSchaltaktorDlg::CopyOwnSettings(CComp& member) const {
    member.schaltaktor.powerReturn = PowerReturn(member.schaltaktor.powerReturn);
    member.schaltaktor.blinkOnWeakBattery =
        BlinkOnWeakBattery(member.schaltaktor.blinkOnWeakBattery);
}

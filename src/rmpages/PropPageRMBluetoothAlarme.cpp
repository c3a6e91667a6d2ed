/*
 * Edits a set of alarms, each with a trigger, an action and up to three targets, and the battery
 * warning with its own target. Choosing a kind refills the object list beside it, since an
 * object's number has a meaning only together with its kind. Combo boxes are stored to the device
 * directly, whereas check boxes and minutes pass through values_ in DoDataExchange. OnInitDialog
 * fills everything from the device, OnSetActive refills some lists while keeping the choices made,
 * and UpdateEnabling derives from the check boxes what can be used. The alarms' settings are
 * written in OnOK.
 */
#include "rmpages/PropPageRMBluetoothAlarme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "model/Comp.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "platform/Ui.h"
#include "rmpages/ModemPhoneBook.h"
#include "rmpages/RmModemTexts.h"
#include "rmpages/RmPageNumbers.h"
#include "rmpages/RmPageTexts.h"
#include "roommanager/RoomManagerVersions.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/UserTouch.h"

namespace {

// IsRoomManagerBlockUsed's options for the "Wenn" kinds.
constexpr int kInputsOption = 8;
constexpr int kOutputsOption = 0x40;
// First and last data point of each range, both included, as AnyInUse takes them.
constexpr int kSecurityPoints[] = {170, 179};
constexpr int kSmokePoints[] = {180, 184};

// Reads the box itself and not values_, so the answer is current between two exchanges.
// FindControl's result is used unchecked: the id must belong to a check box that CreateControls
// has made.
bool IsChecked(const QWidget* page, int id) {
    return FindControl<QCheckBox>(page, id)->isChecked();
}

}  // namespace

CPropPageRMBluetoothAlarme::CPropPageRMBluetoothAlarme(const DevicePageRequest& request)
    : RmPage(kResource, modem_page_text::kAlarmsCaption, request) {}

// Null if the device has no alarm a; fetched at each change instead of being kept.
std::int32_t* CPropPageRMBluetoothAlarme::Changed(int a) const {
    CRMBluetoothAlarm* alarm = RMElement(Rm().alarms, a);
    return alarm ? &alarm->changed : nullptr;
}

// Both ends count, so 180 to 184 tests five points. If last is below first, the answer is false.
bool CPropPageRMBluetoothAlarme::AnyInUse(int first, int last) const {
    for (int point = first; point <= last; ++point) {
        if (InUse(point)) return true;
    }
    return false;
}

// --- layout --------------------------------------------------------------------------------------

void CPropPageRMBluetoothAlarme::CreateControls() {
    auto* layout = new QVBoxLayout(this);
    const QString info = Text(modem_page_text::kAlarmsInfo);
    // One text carries both paragraphs, parted by '|'. Without the separator the second label
    // would be empty.
    for (int part = 0; part < 2; ++part) {
        auto* label = new QLabel(info.section('|', part, part), this);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    for (int a = 0; a < kAlarms; ++a) {
        auto* group = new QGroupBox(this);
        auto* grid = new QGridLayout(group);
        CreateAlarm(grid, a);
        layout->addWidget(group);
    }
    auto* battery = new QHBoxLayout;
    auto* box =
        Numbered(new QCheckBox(Text(modem_page_text::kBatteryWarning), this), kBatteryWarning);
    batteryTarget_ = Numbered(new QComboBox(this), kBatteryTarget);
    battery->addWidget(box);
    battery->addWidget(batteryTarget_, 1);
    layout->addLayout(battery);
    layout->addStretch(1);
    // The battery controls belong to no alarm, so their handlers mark the page as modified and
    // leave the alarms' changed fields alone.
    OnUserChange(box, [this] { OnBatteryClicked(); });
    OnUserChange(batteryTarget_, [this] { SetModified(true); });
}

// Builds the controls of one alarm. The combo boxes are kept in controls_ because they are
// refilled later; check boxes and minutes are found again through their ids in kRows.
void CPropPageRMBluetoothAlarme::CreateAlarm(QGridLayout* grid, int a) {
    const Row& ids = kRows[rm_page::At(a)];
    Controls& c = controls_[rm_page::At(a)];
    QWidget* group = grid->parentWidget();
    auto combo = [&](int id) { return Numbered(new QComboBox(group), id); };
    auto check = [&](int id, int textId) {
        return Numbered(new QCheckBox(Text(textId), group), id);
    };
    auto minutes = [&](int id) {
        auto* edit = Numbered(new QLineEdit(group), id);
        edit->setMaximumWidth(40);
        return edit;
    };
    QCheckBox* enable = check(ids.enable, modem_page_text::kEnable);
    c.whenKind = combo(ids.whenKind);
    c.whenObject = combo(ids.whenObject);
    c.thenKind = combo(ids.thenKind);
    c.thenObject = combo(ids.thenObject);
    // The order is that of the steps: index 0 is the first target, 1 and 2 are the ones that the
    // first and the second wait unlock in UpdateEnabling.
    c.targets = {combo(ids.target1), combo(ids.target2), combo(ids.target3)};
    QCheckBox* wait1 = check(ids.wait1, modem_page_text::kWaitForConfirmation);
    QCheckBox* wait2 = check(ids.wait2, modem_page_text::kWaitForConfirmation);
    QLineEdit* minutes1 = minutes(ids.minutes1);
    QLineEdit* minutes2 = minutes(ids.minutes2);

    grid->addWidget(enable, 0, 0);
    grid->addWidget(new QLabel(Text(modem_page_text::kWhen), group), 0, 1);
    grid->addWidget(c.whenKind, 0, 2);
    grid->addWidget(c.whenObject, 0, 3, 1, 3);
    grid->addWidget(new QLabel(Text(modem_page_text::kThen), group), 1, 1);
    grid->addWidget(c.thenKind, 1, 2);
    grid->addWidget(c.thenObject, 1, 3, 1, 3);
    for (int step = 0; step < 3; ++step) grid->addWidget(c.targets[rm_page::At(step)], 2 + step, 2);
    // Each wait sits beside the target it follows, so rows 2 and 3 have one and row 4, with the
    // last target, has none.
    for (auto [row, box, edit] : {std::tuple{2, wait1, minutes1}, {3, wait2, minutes2}}) {
        grid->addWidget(box, row, 3);
        grid->addWidget(edit, row, 4);
        grid->addWidget(new QLabel(Text(modem_page_text::kMinutes), group), row, 5);
    }
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(3, 1);
    // Both waits of every alarm are captioned alike: their minutes are named by wait and alarm.
    const QString wait = Text(modem_page_text::kWaitForConfirmation);
    NameInRow(minutes1, wait + QStringLiteral(" 1"), a);
    NameInRow(minutes2, wait + QStringLiteral(" 2"), a);

    for (QCheckBox* box : {enable, wait1, wait2}) {
        OnUserChange(box, [this, a] { OnEnableOrWaitClicked(a); });
    }
    // Holds just the page and the alarm's index, so the copies given to the connections stay
    // usable after this method returns.
    auto touch = [this, a] {
        Touch(Changed(a));
        UpdateEnabling(a);
    };
    for (QWidget* control :
         {static_cast<QWidget*>(minutes1), static_cast<QWidget*>(minutes2),
          static_cast<QWidget*>(c.thenObject), static_cast<QWidget*>(c.whenObject)}) {
        OnUserChange(control, touch);
    }
    for (QComboBox* target : c.targets) OnUserChange(target, touch);
    // The kinds have handlers of their own because the object list beside them must be rebuilt for
    // the new kind.
    OnUserChange(c.whenKind, [this, a] { OnWhenKindChosen(a); });
    OnUserChange(c.thenKind, [this, a] { OnThenKindChosen(a); });
}

// --- data ----------------------------------------------------------------------------------------

void CPropPageRMBluetoothAlarme::DoDataExchange(DataExchange& dx) {
    // The limits on the minutes apply to every alarm, whether it is enabled or not.
    for (int a = 0; a < kAlarms; ++a) {
        const Row& ids = kRows[rm_page::At(a)];
        Values& v = values_[rm_page::At(a)];
        dx.Check(ids.enable, v.enabled);
        dx.Check(ids.wait1, v.wait1);
        dx.Check(ids.wait2, v.wait2);
        dx.Text(ids.minutes1, v.minutes1);
        dx.MinMax(v.minutes1, 0, kMaxMinutes);
        dx.Text(ids.minutes2, v.minutes2);
        dx.MinMax(v.minutes2, 0, kMaxMinutes);
    }
    dx.Check(kBatteryWarning, batteryWarning_);
}

// For each alarm the kind list comes before its object list, because FillObjects is given the kind
// selected there. UpdateData then sets the check boxes, and UpdateAllEnabling has to follow it
// since it reads them.
bool CPropPageRMBluetoothAlarme::OnInitDialog() {
    for (int a = 0; a < kAlarms; ++a) {
        const CRMBluetoothAlarm* alarm = RMElement(Rm().alarms, a);
        if (!alarm) continue;
        Controls& c = controls_[rm_page::At(a)];
        Values& v = values_[rm_page::At(a)];
        v.enabled = alarm->enabled;
        FillWhenKinds(a);
        // In selections, 0 and 1 are the trigger's kind and object, 2 and 3 the action's kind and
        // object, and 4 is the first target. The two further targets have fields of their own.
        FillObjects(c.whenObject, SelectedComboData(c.whenKind), alarm->selections[1], true);
        FillThenKinds(a);
        FillObjects(c.thenObject, SelectedComboData(c.thenKind), alarm->selections[3], false);
        FillTargets(a,
                    {alarm->selections[4], alarm->firstFurtherNumber, alarm->secondFurtherNumber});
        v.wait1 = alarm->firstWaitForConfirmation;
        v.wait2 = alarm->secondWaitForConfirmation;
        // The division drops the remainder: 90 seconds show as 1 minute. OnOK therefore treats an
        // untouched edit differently from an edited one.
        v.minutes1 = alarm->firstWaitingSeconds / 60;
        v.minutes2 = alarm->secondWaitingSeconds / 60;
    }
    batteryWarning_ = Rm().batteryWarning;
    FillBatteryTarget(Rm().batteryWarningTarget);
    UpdateData(false);
    UpdateAllEnabling();
    return true;
}

// The phone book and the template names may have changed on the other pages since.
bool CPropPageRMBluetoothAlarme::OnSetActive() {
    for (int a = 0; a < kAlarms; ++a) {
        const CRMBluetoothAlarm* alarm = RMElement(Rm().alarms, a);
        if (!alarm) continue;
        Controls& c = controls_[rm_page::At(a)];
        // The codes are read before the call starts, which matters because FillTargets clears all
        // three lists. Passing the stored codes alone would drop choices made on the page but not
        // yet stored.
        FillTargets(a, {HeldCode(c.targets[0], alarm->selections[4]),
                        HeldCode(c.targets[1], alarm->firstFurtherNumber),
                        HeldCode(c.targets[2], alarm->secondFurtherNumber)});
        FillObjects(c.thenObject, SelectedComboData(c.thenKind),
                    HeldCode(c.thenObject, alarm->selections[3]), false);
    }
    FillBatteryTarget(HeldCode(batteryTarget_, Rm().batteryWarningTarget));
    return RmPage::OnSetActive();
}

// --- combo boxes ---------------------------------------------------------------------------------

void CPropPageRMBluetoothAlarme::FillWhenKinds(int a) {
    // None, time switches and flags are offered in every case, the other kinds when something of
    // theirs is in use. The stored kind can thus be one that was not added here; its code is
    // handed to SelectComboShowingCode all the same.
    QComboBox* combo = controls_[rm_page::At(a)].whenKind;
    combo->clear();
    AddItem(combo, rm_text::kNone, CRMVar::kNone);
    if (m_pComp->IsRoomManagerBlockUsed(CRMVar::kInput, kInputsOption)) {
        AddItem(combo, rm_text::kInputs, CRMVar::kInput);
    }
    AddItem(combo, modem_page_text::kTimeSwitches, CRMVar::kTimeSwitch);
    if (m_pComp->IsRoomManagerBlockUsed(CRMVar::kOutput, kOutputsOption)) {
        AddItem(combo, rm_text::kOutputs, CRMVar::kOutput);
    }
    AddItem(combo, rm_text::kFlags, CRMVar::kFlag);
    if (AnyInUse(kSecurityPoints[0], kSecurityPoints[1])) {
        AddItem(combo, modem_page_text::kSecurityAlarm, kSecurityAlarm);
    }
    if (AnyInUse(kSmokePoints[0], kSmokePoints[1])) {
        AddItem(combo, modem_page_text::kSmokeAlarm, kSmokeAlarm);
    }
    const CRMBluetoothAlarm* alarm = RMElement(Rm().alarms, a);
    SelectComboShowingCode(combo, alarm ? alarm->selections[0] : CRMVar::kNone);
}

void CPropPageRMBluetoothAlarme::FillThenKinds(int a) {
    QComboBox* combo = controls_[rm_page::At(a)].thenKind;
    combo->clear();
    AddItem(combo, modem_page_text::kSendSms, kSendSms);
    const CRMBluetoothAlarm* alarm = RMElement(Rm().alarms, a);
    // The stored kind is passed on even if it differs from the single entry added above; kSendSms
    // stands in when there is no alarm.
    SelectComboShowingCode(combo, alarm ? alarm->selections[2] : kSendSms);
}

// Each entry carries the object's index, not its place in the list: with outputs 0 and 3 in use,
// the first two entries have the codes 0 and 3. Selecting and storing must therefore go by code.
// switchingOnly leaves out inputs and outputs whose analog isn't 0 and has no effect on the other
// kinds.
void CPropPageRMBluetoothAlarme::FillObjects(QComboBox* combo, int kind, std::int32_t wish,
                                             bool switchingOnly, bool keepStored) {
    combo->clear();
    const CRoomManager& rm = Rm();
    // Item i and data point firstPoint + i belong together, so an unused item is passed over
    // without renumbering those after it.
    auto addInUse = [&](const auto& items, int firstPoint, int count, bool onlySwitching) {
        for (int i = 0; i < count; ++i) {
            const auto* item = RMElement(items, i);
            if (item && InUse(firstPoint + i) && (!onlySwitching || item->analog == 0)) {
                AddComboItem(combo, QStr(item->Name()), i);
            }
        }
    };
    switch (kind) {
        case CRMVar::kOutput:
            addInUse(rm.outputs, rm_page::kFirstOutput, CRoomManager::kOutputs, switchingOnly);
            break;
        case CRMVar::kInput:
            addInUse(rm.inputs, rm_page::kFirstInput, CRoomManager::kInputs, switchingOnly);
            break;
        case CRMVar::kFlag: {
            // Use isn't tested for flags; the number offered depends on the device version. The
            // text counts from 1 and the code from 0, so the flag shown as 1 is stored as 0.
            const int flags =
                VersionFrom(rm_version::kMoreObjects) ? rm_page::kManyFlags : rm_page::kFewFlags;
            for (int n = 0; n < flags; ++n) {
                AddComboItem(combo, QStr(Format(LoadString(rm_text::kFlagN), n + 1)), n);
            }
            break;
        }
        case CRMVar::kTimeSwitch:
            // Clocks are listed whenever they exist, without a test for use.
            for (int i = 0; i < CRoomManager::kTimeSwitches; ++i) {
                if (const CRMSchaltuhr* clock = RMElement(rm.timeSwitches, i)) {
                    AddComboItem(combo, QStr(clock->name), i);
                }
            }
            break;
        case CRMVar::kShading:
            for (int i = 0; i < CRoomManager::kShadingGroups; ++i) {
                const CRMJalo* group = RMElement(rm.shadingGroups, i);
                if (group && InUse(rm_page::kFirstShading + i))
                    AddComboItem(combo, QStr(group->name), i);
            }
            break;
        case kSendSms:
            // Shares the list with the template indices, so kStatus must differ from every index
            // the loop below can add.
            AddItem(combo, modem_page_text::kStatus, kStatus);
            for (int t = 0; t < CRoomManager::kTextTemplates; ++t) {
                if (const CRMBluetoothTextvorlagen* text = RMElement(rm.textTemplates, t)) {
                    AddComboItem(combo, QStr(text->Name()), t);
                }
            }
            break;
        default:
            break;
    }
    // Reached by a kind without a case above, such as none, and by a kind with nothing in use.
    // Dashes then stand in for the missing objects.
    if (combo->count() == 0) AddDashes(combo, 0);
    SelectWish(combo, wish, keepStored);
}

// wishes holds one code for each step, in the order of targets. The lists are rebuilt from the
// phone book, so the caller must have read any selection it wants to keep.
void CPropPageRMBluetoothAlarme::FillTargets(int a, const std::array<std::int32_t, 3>& wishes) {
    const CRMBluetoothAllg& phoneBook = Rm().modemSettings;
    for (int step = 0; step < 3; ++step) {
        QComboBox* combo = controls_[rm_page::At(a)].targets[rm_page::At(step)];
        combo->clear();
        // The first step alone has this entry, ahead of the phone book; the further targets and
        // the battery target offer no delay.
        if (step == 0) AddItem(combo, modem_page_text::kDelayed, kDelayed);
        AddPhoneBookEntries(combo, phoneBook);
        SelectComboShowingCode(combo, wishes[rm_page::At(step)]);
    }
}

void CPropPageRMBluetoothAlarme::FillBatteryTarget(std::int32_t wish) {
    batteryTarget_->clear();
    AddPhoneBookEntries(batteryTarget_, Rm().modemSettings);
    SelectComboShowingCode(batteryTarget_, wish);
}

// --- enabling and handlers -----------------------------------------------------------------------

void CPropPageRMBluetoothAlarme::UpdateEnabling(int a) {
    const Row& ids = kRows[rm_page::At(a)];
    const Controls& c = controls_[rm_page::At(a)];
    const bool on = IsChecked(this, ids.enable);
    const bool wait1 = on && IsChecked(this, ids.wait1);
    const bool both = wait1 && IsChecked(this, ids.wait2);
    for (QWidget* control : {c.whenKind, c.whenObject, c.thenKind, c.thenObject, c.targets[0]}) {
        control->setEnabled(on);
    }
    // The first wait is kept while both are checked, unless the device held the second alone
    // (another tool's setting): then a click on the first can be taken back.
    const CRMBluetoothAlarm* alarm = RMElement(Rm().alarms, a);
    // Taken from the stored alarm and not from the boxes, so clicking doesn't alter it. With 0 and
    // 1 stored, a click on the first box makes both true, yet that box stays enabled.
    const bool secondAlone =
        alarm && alarm->firstWaitForConfirmation == 0 && alarm->secondWaitForConfirmation != 0;
    EnableControl(this, ids.wait1, on && (!both || secondAlone));
    for (int id : {ids.minutes1, ids.wait2}) EnableControl(this, id, wait1);
    c.targets[1]->setEnabled(wait1);
    EnableControl(this, ids.minutes2, both);
    c.targets[2]->setEnabled(both);
}

// Also the place where the battery target is enabled, as it depends on no alarm.
void CPropPageRMBluetoothAlarme::UpdateAllEnabling() {
    for (int a = 0; a < kAlarms; ++a) UpdateEnabling(a);
    batteryTarget_->setEnabled(IsChecked(this, kBatteryWarning));
}

void CPropPageRMBluetoothAlarme::OnEnableOrWaitClicked(int a) {
    Touch(Changed(a));
    UpdateEnabling(a);
}

void CPropPageRMBluetoothAlarme::OnWhenKindChosen(int a) {
    Touch(Changed(a));
    Controls& c = controls_[rm_page::At(a)];
    const int kind = SelectedComboData(c.whenKind);
    const CRMBluetoothAlarm* alarm = RMElement(Rm().alarms, a);
    // The stored kind chosen again offers the stored object, listed or not.
    const bool storedKind = alarm && kind == alarm->selections[0];
    // With input 4 stored, choosing outputs still passes 4 as the wish but false for keepStored,
    // because 4 now means another object. Going back to inputs passes true.
    FillObjects(c.whenObject, kind, alarm ? alarm->selections[1] : 0, true, storedKind);
    // The flag drops before the message opens, so choosing time switches again, for this or
    // another alarm, doesn't repeat the hint.
    if (kind == CRMVar::kTimeSwitch && !timeSwitchPagePresent_ && timeSwitchHintDue_) {
        timeSwitchHintDue_ = false;
        ShowMessage(UiOf(ServicesOfPage()), modem_page_text::kTimeSwitchHint,
                    MB_OK | MB_ICONINFORMATION);
    }
}

// Does for the action what OnWhenKindChosen does for the trigger, with selections 2 and 3 and
// without limiting the objects to switching ones.
void CPropPageRMBluetoothAlarme::OnThenKindChosen(int a) {
    Touch(Changed(a));
    Controls& c = controls_[rm_page::At(a)];
    const CRMBluetoothAlarm* alarm = RMElement(Rm().alarms, a);
    const int kind = SelectedComboData(c.thenKind);
    FillObjects(c.thenObject, kind, alarm ? alarm->selections[3] : 0, false,
                alarm && kind == alarm->selections[2]);
}

void CPropPageRMBluetoothAlarme::OnBatteryClicked() {
    SetModified(true);
    UpdateAllEnabling();
}

void CPropPageRMBluetoothAlarme::OnOK() {
    // Brings values_ up to date before they are stored. If the exchange fails, nothing is written
    // and the base class isn't called, so the device keeps its old settings.
    if (!UpdateData(true)) return;
    CRoomManager& rm = Rm();
    for (int a = 0; a < kAlarms; ++a) {
        CRMBluetoothAlarm* alarm = RMElement(rm.alarms, a);
        if (!alarm) continue;
        const Controls& c = controls_[rm_page::At(a)];
        const Values& v = values_[rm_page::At(a)];
        alarm->enabled = v.enabled;
        StoreSelection(c.whenKind, alarm->selections[0]);
        StoreSelection(c.whenObject, alarm->selections[1]);
        StoreSelection(c.thenKind, alarm->selections[2]);
        StoreSelection(c.thenObject, alarm->selections[3]);
        StoreSelection(c.targets[0], alarm->selections[4]);
        StoreSelection(c.targets[1], alarm->firstFurtherNumber);
        StoreSelection(c.targets[2], alarm->secondFurtherNumber);
        alarm->firstWaitForConfirmation = v.wait1;
        alarm->secondWaitForConfirmation = v.wait2;
        // Whole minutes are shown; untouched, the stored seconds stay as they are.
        const Row& ids = kRows[rm_page::At(a)];
        // An untouched edit that shows 1 for 90 stored seconds leaves the 90. An edited one stores
        // what WaitingSeconds makes of its minutes.
        alarm->firstWaitingSeconds = TouchedValue(Control(ids.minutes1), alarm->firstWaitingSeconds,
                                                  CRMBluetoothAlarm::WaitingSeconds(v.minutes1));
        alarm->secondWaitingSeconds =
            TouchedValue(Control(ids.minutes2), alarm->secondWaitingSeconds,
                         CRMBluetoothAlarm::WaitingSeconds(v.minutes2));
    }
    rm.batteryWarning = batteryWarning_;
    // Stored even while the warning is off, so the chosen target is there again when the warning
    // is switched on.
    StoreSelection(batteryTarget_, rm.batteryWarningTarget);
    RequestUndoSnapshot();
    RmPage::OnOK();
}

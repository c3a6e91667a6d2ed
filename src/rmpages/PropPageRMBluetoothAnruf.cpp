/*
 * Edits two independent rules: a call from a listed phone-book entry triggers an action, and an
 * event makes the modem call a number. Each rule has a chain of three combo boxes, kind, object
 * and state, where each is filled according to the selections before it, so they must be filled in
 * that order. The callers are held in callers_ as phone-book indexes packed to the front, and the
 * list widget is redrawn from that array after each change. OnInitDialog loads everything from the
 * call settings, and OnOK stores it there.
 */
#include "rmpages/PropPageRMBluetoothAnruf.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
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

namespace {

// The third state code, beside 0 for off and 1 for on in FillStates.
constexpr int kToggleState = 2;

}  // namespace

CPropPageRMBluetoothAnruf::CPropPageRMBluetoothAnruf(const DevicePageRequest& request)
    : RmPage(kResource, modem_page_text::kCallsCaption, request) {}

void CPropPageRMBluetoothAnruf::TouchCalls() {
    Touch(&Rm().callSettings.changed);
}

// --- layout --------------------------------------------------------------------------------------

void CPropPageRMBluetoothAnruf::CreateControls() {
    auto* layout = new QVBoxLayout(this);
    const QString info = Text(modem_page_text::kCallsInfo);
    // One text holds both explanations, separated by '|': part 0 stands above the action group,
    // part 1 above the event group.
    auto makeInfo = [&](int part) {
        auto* label = new QLabel(info.section('|', part, part), this);
        label->setWordWrap(true);
        layout->addWidget(label);
    };
    // Only creates the three combo boxes. Each group places them itself, because the event group
    // has a label in the column before them.
    auto makeChoice = [&](QWidget* parent, int kind, int object, int state) {
        return Choice{Numbered(new QComboBox(parent), kind),
                      Numbered(new QComboBox(parent), object),
                      Numbered(new QComboBox(parent), state)};
    };

    makeInfo(0);
    auto* action = new QGroupBox(Text(modem_page_text::kActionByCall), this);
    auto* actionGrid = new QGridLayout(action);
    auto* actionEnable =
        Numbered(new QCheckBox(Text(modem_page_text::kEnable), action), kActionEnable);
    action_ = makeChoice(action, kActionKind, kActionObject, kActionState);
    actionGrid->addWidget(actionEnable, 0, 0);
    actionGrid->addWidget(action_.kind, 0, 1);
    actionGrid->addWidget(action_.object, 0, 2);
    actionGrid->addWidget(action_.state, 0, 3);
    auto* duration = new QHBoxLayout;
    duration->addWidget(new QLabel(Text(modem_page_text::kFor), action));
    auto* durationEdit = Numbered(new QLineEdit(action), kDuration);
    durationEdit->setMaximumWidth(40);
    duration->addWidget(durationEdit);
    duration->addWidget(new QLabel(Text(modem_page_text::kMinutes), action));
    duration->addStretch(1);
    actionGrid->addLayout(duration, 1, 1, 1, 3);
    callerList_ = Numbered(new QListWidget(action), kCallerList);
    callerList_->setMaximumHeight(100);
    actionGrid->addWidget(callerList_, 2, 1, 3, 2);
    callerChoice_ = Numbered(new QComboBox(action), kCallerChoice);
    actionGrid->addWidget(callerChoice_, 2, 3);
    // Again one text for two captions: part 0 is for adding, part 1 for removing. OnCommand
    // handles both button ids.
    const QString buttons = Text(modem_page_text::kAddRemoveNumber);
    actionGrid->addWidget(
        CommandButton(new QPushButton(buttons.section('|', 0, 0), action), kAddNumber), 3, 3);
    actionGrid->addWidget(
        CommandButton(new QPushButton(buttons.section('|', 1, 1), action), kRemoveNumber), 4, 3);
    layout->addWidget(action);

    makeInfo(1);
    auto* event = new QGroupBox(Text(modem_page_text::kEventByCall), this);
    auto* eventGrid = new QGridLayout(event);
    auto* eventEnable =
        Numbered(new QCheckBox(Text(modem_page_text::kEnable), event), kEventEnable);
    event_ = makeChoice(event, kEventKind, kEventObject, kEventState);
    eventGrid->addWidget(eventEnable, 0, 0);
    eventGrid->addWidget(new QLabel(Text(modem_page_text::kWhen), event), 0, 1);
    eventGrid->addWidget(event_.kind, 0, 2);
    eventGrid->addWidget(event_.object, 0, 3);
    eventGrid->addWidget(event_.state, 0, 4);
    eventGrid->addWidget(new QLabel(Text(modem_page_text::kThenCall), event), 1, 1);
    numberToCall_ = Numbered(new QComboBox(event), kNumberToCall);
    eventGrid->addWidget(numberToCall_, 1, 2, 1, 3);
    layout->addWidget(event);
    layout->addStretch(1);

    for (QCheckBox* box : {actionEnable, eventEnable}) {
        // UpdateEnabling asks the check boxes themselves, so it does not depend on what UpdateData
        // makes of the duration field.
        OnUserChange(box, [this] {
            TouchCalls();
            UpdateData(true);
            UpdateEnabling();
        });
    }
    const CRMBluetoothAnruf& calls = Rm().callSettings;
    for (const Choice* c : {&action_, &event_}) {
        // Index 0 of the stored selections is the kind, 1 the object and 2 the state. The handlers
        // keep a reference to this array in the room manager, not a copy, and a pointer to the
        // page's own Choice, so both must outlive the connections.
        const auto& stored = c == &action_ ? calls.actionSelections : calls.eventSelections;
        // The stored kind or object chosen again offers what is stored below it, listed or not.
        OnUserChange(c->kind, [this, c, &stored] {
            TouchCalls();
            const bool storedKind = SelectedComboData(c->kind) == stored[0];
            // Objects come before states, because the next line asks the refilled object combo
            // whether it holds the stored object. With flag 7 stored, going to outputs and back to
            // flags passes wish 7 with keepStored true again.
            FillObjects(*c, stored[1], storedKind);
            FillStates(*c, stored[2], storedKind && HeldCode(c->object, stored[1]) == stored[1]);
        });
        OnUserChange(c->object, [this, c, &stored] {
            TouchCalls();
            // A new object leaves the kind alone, so only the states are refilled. The stored
            // state is kept only if both kind and object are the stored ones.
            FillStates(*c, stored[2],
                       SelectedComboData(c->kind) == stored[0] &&
                           HeldCode(c->object, stored[1]) == stored[1]);
        });
        OnUserChange(c->state, [this] { TouchCalls(); });
    }
    OnUserChange(numberToCall_, [this] { TouchCalls(); });
    OnUserChange(durationEdit, [this] { TouchCalls(); });
    // Selecting a row decides whether the remove button is enabled. It changes nothing that is
    // stored, so there is no TouchCalls here.
    connect(callerList_, &QListWidget::currentRowChanged, this, [this] { UpdateEnabling(); });
}

// --- data ----------------------------------------------------------------------------------------

void CPropPageRMBluetoothAnruf::DoDataExchange(DataExchange& dx) {
    // Only the check boxes and the duration go through the exchange; the combo boxes and the
    // callers are filled in OnInitDialog and stored in OnOK directly.
    dx.Check(kActionEnable, actionEnabled_);
    dx.Check(kEventEnable, eventEnabled_);
    dx.Text(kDuration, duration_);
    dx.MinMax(duration_, 0, kMaxDuration);
}

bool CPropPageRMBluetoothAnruf::OnInitDialog() {
    const CRMBluetoothAnruf& calls = Rm().callSettings;
    actionEnabled_ = calls.actionEnabled;
    eventEnabled_ = calls.signalEnabled;
    for (auto [c, stored] : {std::pair{&action_, &calls.actionSelections},
                             std::pair{&event_, &calls.eventSelections}}) {
        // Each call reads the selection made by the one before. All three keep the stored value,
        // so opening the page does not replace one that is no longer offered.
        FillKinds(*c, (*stored)[0]);
        FillObjects(*c, (*stored)[1], true);
        FillStates(*c, (*stored)[2], true);
    }
    duration_ = calls.duration;
    // Filled places first, whatever an older file left in between.
    callers_.fill(CRMBluetoothAnruf::kEmptyPlace);
    int filled = 0;
    // Packs the entries in their order: places holding 3, empty, 1 become 3, 1, empty. Adding,
    // removing and the row numbers all rely on there being no gaps.
    for (int i = 0; i < kCallers; ++i) {
        const std::int32_t entry = calls.GetCallListEntry(i);
        if (CRMBluetoothAnruf::IsPhoneBookIndex(entry)) callers_[rm_page::At(filled++)] = entry;
    }
    // Taken after the packing, so that closing gaps does not count as a change by the user when
    // OnOK compares the two arrays.
    shownCallers_ = callers_;
    DrawCallers();
    const CRMBluetoothAllg& phoneBook = Rm().modemSettings;
    callerChoice_->clear();
    AddPhoneBookEntries(callerChoice_, phoneBook);
    // With an empty phone book nothing is selected, which AddCaller checks for.
    callerChoice_->setCurrentIndex(callerChoice_->count() > 0 ? 0 : -1);
    numberToCall_->clear();
    AddPhoneBookEntries(numberToCall_, phoneBook);
    // Both combo boxes are filled from the same phone book, so testing one is enough. The page
    // opens all the same after the message.
    if (numberToCall_->count() == 0) {
        ShowMessage(UiOf(ServicesOfPage()), modem_page_text::kNoCallers, MB_OK | MB_ICONWARNING);
    }
    SelectComboShowingCode(numberToCall_, calls.numberToCall);
    UpdateData(false);
    // Reads the state of the check boxes, so it must follow UpdateData(false).
    UpdateEnabling();
    return true;
}

// --- combo boxes ---------------------------------------------------------------------------------

bool CPropPageRMBluetoothAnruf::OutputSwitchableBySms(int i) const {
    // An output counts only if its element exists, it is in use and its sms field is set. The
    // in-use check takes a number running over the objects, hence the offset to output i.
    const CRMAusgang* output = RMElement(Rm().outputs, i);
    return output && InUse(rm_page::kFirstOutput + i) && output->sms != 0;
}

void CPropPageRMBluetoothAnruf::FillKinds(const Choice& c, std::int32_t wish) {
    c.kind->clear();
    for (int i = 0; i < CRoomManager::kOutputs; ++i) {
        // One suitable output is enough to offer the kind, and the break keeps it from being added
        // again for the next one.
        if (OutputSwitchableBySms(i)) {
            AddItem(c.kind, rm_text::kOutputs, CRMVar::kOutput);
            break;
        }
    }
    AddItem(c.kind, rm_text::kFlags, CRMVar::kFlag);
    SelectComboShowingCode(c.kind, wish);
}

void CPropPageRMBluetoothAnruf::FillObjects(const Choice& c, std::int32_t wish, bool keepStored) {
    c.object->clear();
    switch (SelectedComboData(c.kind)) {
        case CRMVar::kOutput:
            for (int i = 0; i < CRoomManager::kOutputs; ++i) {
                const CRMAusgang* output = RMElement(Rm().outputs, i);
                // output can be null here; OutputSwitchableBySms returns false for that, so it has
                // to stay on the left of the &&.
                if (OutputSwitchableBySms(i) && output->analog == 0) {
                    AddComboItem(c.object, QStr(output->Name()), i);
                }
            }
            break;
        case CRMVar::kFlag: {
            // The number of flags depends on the version of the device. The text counts from 1 and
            // the code from 0, so the first flag is shown as 1 and stored as 0.
            const int flags =
                VersionFrom(rm_version::kMoreObjects) ? rm_page::kManyFlags : rm_page::kFewFlags;
            for (int n = 0; n < flags; ++n) {
                AddComboItem(c.object, QStr(Format(LoadString(rm_text::kFlagN), n + 1)), n);
            }
            break;
        }
        default:
            break;
    }
    // The list can be empty although the kind is offered: FillKinds accepts analog outputs, while
    // this list leaves them out.
    if (c.object->count() == 0) AddDashes(c.object, 0);
    SelectWish(c.object, wish, keepStored);
}

void CPropPageRMBluetoothAnruf::FillStates(const Choice& c, std::int32_t wish, bool keepStored) {
    c.state->clear();
    const int kind = SelectedComboData(c.kind);
    if (kind == CRMVar::kOutput || kind == CRMVar::kFlag) {
        AddItem(c.state, rm_text::kOff, 0);
        AddItem(c.state, rm_text::kOn, 1);
        AddItem(c.state, modem_page_text::kToggle, kToggleState);
    } else if (kind == CRMVar::kNone) {
        // Without a kind there is no state to choose. A kind that is neither output, flag nor none
        // adds no item at all.
        AddDashes(c.state, 0);
    }
    SelectWish(c.state, wish, keepStored);
}

// --- callers -------------------------------------------------------------------------------------

void CPropPageRMBluetoothAnruf::DrawCallers() {
    callerList_->clear();
    for (std::int32_t entry : callers_) {
        // As callers_ is packed, the skipped places are all at the end, and row r of the list is
        // callers_[r].
        if (CRMBluetoothAnruf::IsPhoneBookIndex(entry)) {
            callerList_->addItem(PhoneBookEntryText(Rm().modemSettings, entry));
        }
    }
}

void CPropPageRMBluetoothAnruf::UpdateEnabling() {
    const bool action = Control<QCheckBox>(kActionEnable)->isChecked();
    for (QWidget* control :
         {static_cast<QWidget*>(action_.kind), static_cast<QWidget*>(action_.object),
          static_cast<QWidget*>(action_.state), static_cast<QWidget*>(callerChoice_),
          Control(kDuration), static_cast<QWidget*>(callerList_)}) {
        control->setEnabled(action);
    }
    // With the entries packed to the front, an empty last place is enough to tell that there is
    // room.
    const bool room = !CRMBluetoothAnruf::IsPhoneBookIndex(callers_[kCallers - 1]);
    EnableControl(this, kAddNumber, action && room);
    const int row = callerList_->currentRow();
    // currentRow() is -1 when no row is selected.
    EnableControl(this, kRemoveNumber, action && row >= 0 && row < kCallers);
    const bool event = Control<QCheckBox>(kEventEnable)->isChecked();
    for (QComboBox* combo : {event_.kind, event_.object, event_.state, numberToCall_}) {
        combo->setEnabled(event);
    }
}

bool CPropPageRMBluetoothAnruf::OnCommand(int id) {
    if (id == kAddNumber) {
        AddCaller();
        return true;
    }
    if (id == kRemoveNumber) {
        RemoveCaller();
        return true;
    }
    return RmPage::OnCommand(id);
}

void CPropPageRMBluetoothAnruf::AddCaller() {
    TouchCalls();
    if (callerChoice_->currentIndex() >= 0) {
        const std::int32_t entry = SelectedComboData(callerChoice_);
        const bool listed = std::find(callers_.begin(), callers_.end(), entry) != callers_.end();
        // The first empty place lies directly behind the last entry, so filling it keeps the array
        // packed. An entry already listed is not added twice, and a full list stays as it is.
        const auto empty = std::find_if(callers_.begin(), callers_.end(), [](std::int32_t place) {
            return !CRMBluetoothAnruf::IsPhoneBookIndex(place);
        });
        if (!listed && empty != callers_.end()) *empty = entry;
    }
    DrawCallers();
    UpdateEnabling();
}

void CPropPageRMBluetoothAnruf::RemoveCaller() {
    TouchCalls();
    const int row = callerList_->currentRow();
    if (row >= 0 && row < kCallers) {
        // Moves the later entries up by one: removing row 0 from 3, 1, 4 gives 1, 4. The copy
        // leaves the last place doubled, so it is emptied afterwards. For the last row nothing is
        // copied and only the emptying remains.
        std::copy(callers_.begin() + row + 1, callers_.end(), callers_.begin() + row);
        callers_.back() = CRMBluetoothAnruf::kEmptyPlace;
    }
    // Redrawing clears the list and with it the selection, so UpdateEnabling comes afterwards.
    DrawCallers();
    UpdateEnabling();
}

void CPropPageRMBluetoothAnruf::OnOK() {
    // A rejected duration ends here, before anything is stored.
    if (!UpdateData(true)) return;
    CRMBluetoothAnruf& calls = Rm().callSettings;
    calls.signalEnabled = eventEnabled_;
    // The selections are stored whether or not their rule is enabled, so a rule switched off keeps
    // its settings.
    StoreSelection(event_.kind, calls.eventSelections[0]);
    StoreSelection(event_.object, calls.eventSelections[1]);
    StoreSelection(event_.state, calls.eventSelections[2]);
    StoreSelection(numberToCall_, calls.numberToCall);
    calls.actionEnabled = actionEnabled_;
    StoreSelection(action_.kind, calls.actionSelections[0]);
    StoreSelection(action_.object, calls.actionSelections[1]);
    StoreSelection(action_.state, calls.actionSelections[2]);
    calls.duration = duration_;
    // An untouched list is left as stored, gaps included. After a change all places are written,
    // the empty ones too, so that removed entries do not stay behind.
    if (callers_ != shownCallers_) {
        for (int i = 0; i < kCallers; ++i) calls.SetCallListEntry(i, callers_[rm_page::At(i)]);
    }
    RequestUndoSnapshot();
    RmPage::OnOK();
}

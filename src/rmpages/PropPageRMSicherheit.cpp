/*
 * Edits the security inputs, the window contacts watched for the alarm, and the general arming
 * delay. OnInitDialog loads the model into page members and fills the combo boxes; texts, check
 * boxes and numbers then travel through DoDataExchange, while the combos hold their own state and
 * are read separately in OnOK. Rows influence one another while the page is open: typed texts
 * rename the entries of their alarm-state combo, and a room chosen in one window row disappears
 * from the lists of the others. Edits hand the changed flag of the element concerned to Touch at
 * once, but values are stored only in OnOK.
 */
#include "rmpages/PropPageRMSicherheit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "model/Comp.h"
#include "rmpages/RmLogicTexts.h"
#include "rmpages/RmPageNumbers.h"
#include "rmpages/RmPageTexts.h"
#include "roommanager/RoomManagerVersions.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"

namespace {

namespace lt = rm_logic_text;

// Security input i sits on data point 170 + i.
constexpr int kFirstSecurityInput = 170;
// Window contact points are grouped by room: contact c of room r lies at offset 3 * r + c, so room
// 2, contact 1 has offset 7.
constexpr int kContactsPerRoom = 3;
// Number of rooms offered while the device version is below kFullCapacity.
constexpr int kFewRooms = 3;
constexpr int kZones = 3;

namespace security_grid {
// The order must match the headers array in CreateControls, which is indexed by these values. A
// new column needs its heading there as well, since the loop runs up to kColumns.
enum Column {
    kNameColumn,
    kOnColumn,
    kOffColumn,
    kAlarmColumn,
    kDelayedColumn,
    kMinutesColumn,
    kZoneColumn,
    kSensorColumn,
    kColumns
};
}  // namespace security_grid

// A window contact's fields under their meaning.
std::int32_t& AlarmState(CRMSiFenster& w) {
    // These accessors return references, so the same function serves loading and storing. They
    // need a non-const element, which is why even the loading code fetches window contacts as
    // non-const.
    return w.valueH;
}
std::int32_t& Room(CRMSiFenster& w) {
    return w.valueG;
}
std::int32_t& Delayed(CRMSiFenster& w) {
    return w.valueI;
}
std::int32_t& Zone(CRMSiFenster& w) {
    return w.valueJ;
}
// The general record's arming delay and flags word.
std::int32_t& ArmingDelay(CRMSicherheitAllg& s) {
    return s.valueO;
}
std::int32_t& Flags(CRMSicherheitAllg& s) {
    // The word is shared: this page handles only the kShowPageFlag bit, and the remaining bits
    // have to survive a store.
    return s.valueR;
}

}  // namespace

CPropPageRMSicherheit::CPropPageRMSicherheit(const DevicePageRequest& request)
    : RmPage(kResource, lt::kSecurity, request) {}

QComboBox* CPropPageRMSicherheit::Combo(int id) const {
    return Control<QComboBox>(id);
}

// Looks the element up at the time of the edit; a missing one passes a null flag to Touch.
void CPropPageRMSicherheit::InputChanged(int i) {
    CRMSicherheit* input = RMElement(Rm().securityInputs, i);
    Touch(input ? &input->changed : nullptr);
}

void CPropPageRMSicherheit::WindowChanged(int w) {
    CRMSiFenster* contact = RMElement(Rm().windowContacts, w);
    Touch(contact ? &contact->changed : nullptr);
}

// --- controls ------------------------------------------------------------------------------------

void CPropPageRMSicherheit::CreateControls() {
    // Grid rows from top to bottom: headings in 0, inputs from 1, the window caption at 1 +
    // kInputs, window rows from 2 + kInputs, then the arming delay, the show-page box and an empty
    // row that takes the spare height. Adding a row in between shifts every offset below it.
    auto* grid = new QGridLayout(this);
    const int headers[] = {
        rm_text::kDisplayText, lt::kOnColumn,      rm_text::kOffColumn, lt::kAlarmState,
        lt::kDelayed,          lt::kCyclicMinutes, lt::kZone,           rm_text::kInputSensor};
    for (int column = 0; column < security_grid::kColumns; ++column) {
        auto* header = MakeLabel(headers[column]);
        header->setWordWrap(true);
        grid->addWidget(header, 0, column, Qt::AlignBottom);
    }
    for (int i = 0; i < kInputs; ++i) BuildInputRow(grid, 1 + i, i);
    auto* windows = MakeLabel(lt::kWindowContacts);
    grid->addWidget(windows, 1 + kInputs, 0, 1, security_grid::kColumns);
    for (int w = 0; w < kWindowRows; ++w) BuildWindowRow(grid, 2 + kInputs + w, w);

    auto* delay = new QHBoxLayout;
    delay->addWidget(MakeLabel(lt::kArmingDelay));
    auto* seconds = Numbered(new QLineEdit(this), kArmingDelay);
    seconds->setMaximumWidth(50);
    delay->addWidget(seconds);
    delay->addWidget(MakeLabel(rm_text::kSeconds));
    delay->addStretch(1);
    grid->addLayout(delay, 2 + kInputs + kWindowRows, 0, 1, security_grid::kColumns);
    auto* show = Numbered(new QCheckBox(Text(rm_text::kShowPage), this), kShowPage);
    grid->addWidget(show, 3 + kInputs + kWindowRows, 0, 1, security_grid::kColumns);
    // Both controls belong to the general record, so they share its single changed flag.
    for (QWidget* control : {static_cast<QWidget*>(seconds), static_cast<QWidget*>(show)}) {
        OnUserChange(control, [this] { Touch(&Rm().securityGeneral.changed); });
    }
    grid->setColumnStretch(security_grid::kSensorColumn, 1);
    grid->setRowStretch(4 + kInputs + kWindowRows, 1);
}

// Creates the controls of input i under the numbers from kInputRows and connects their edits.
// Combos are created empty here and filled by LoadInputs.
void CPropPageRMSicherheit::BuildInputRow(QGridLayout* grid, int row, int i) {
    const InputIds& ids = kInputRows[static_cast<size_t>(i)];
    auto* name = Numbered(new QLineEdit(this), ids.name);
    auto* on = Numbered(new QLineEdit(this), ids.onText);
    auto* off = Numbered(new QLineEdit(this), ids.offText);
    auto* minutes = Numbered(new QLineEdit(this), ids.minutes);
    auto* delayed = Numbered(new QCheckBox(this), ids.delayed);
    auto* sensor = Numbered(new QLineEdit(this), ids.sensor);
    sensor->setReadOnly(true);
    sensor->setMinimumWidth(200);
    name->setMaximumWidth(130);
    on->setMaximumWidth(80);
    off->setMaximumWidth(80);
    minutes->setMaximumWidth(50);
    grid->addWidget(name, row, security_grid::kNameColumn);
    grid->addWidget(on, row, security_grid::kOnColumn);
    grid->addWidget(off, row, security_grid::kOffColumn);
    grid->addWidget(Numbered(new QComboBox(this), ids.alarmState), row,
                    security_grid::kAlarmColumn);
    grid->addWidget(delayed, row, security_grid::kDelayedColumn, Qt::AlignHCenter);
    grid->addWidget(minutes, row, security_grid::kMinutesColumn);
    grid->addWidget(Numbered(new QComboBox(this), ids.zone), row, security_grid::kZoneColumn);
    grid->addWidget(sensor, row, security_grid::kSensorColumn);
    // The two texts need their own handler because they also name entries in the alarm-state
    // combo. It marks the input as changed itself.
    for (int id : {ids.onText, ids.offText}) {
        OnUserChange(Control(id), [this, i] { OnInputTextEdited(i); });
    }
    for (int id : {ids.name, ids.minutes, ids.delayed, ids.zone, ids.alarmState}) {
        OnUserChange(Control(id), [this, i] { InputChanged(i); });
    }
}

// Uses the same columns as the inputs: the room combo takes the place of the name, the closed text
// stands under the "on" heading and the open text under "off". There is no sensor field.
void CPropPageRMSicherheit::BuildWindowRow(QGridLayout* grid, int row, int w) {
    const WindowIds& ids = kWindowRowIds[static_cast<size_t>(w)];
    auto* closed = Numbered(new QLineEdit(this), ids.closedText);
    auto* open = Numbered(new QLineEdit(this), ids.openText);
    auto* minutes = Numbered(new QLineEdit(this), ids.minutes);
    closed->setMaximumWidth(80);
    open->setMaximumWidth(80);
    minutes->setMaximumWidth(50);
    grid->addWidget(Numbered(new QComboBox(this), ids.room), row, security_grid::kNameColumn);
    grid->addWidget(closed, row, security_grid::kOnColumn);
    grid->addWidget(open, row, security_grid::kOffColumn);
    grid->addWidget(Numbered(new QComboBox(this), ids.alarmState), row,
                    security_grid::kAlarmColumn);
    grid->addWidget(Numbered(new QCheckBox(this), ids.delayed), row, security_grid::kDelayedColumn,
                    Qt::AlignHCenter);
    grid->addWidget(minutes, row, security_grid::kMinutesColumn);
    grid->addWidget(Numbered(new QComboBox(this), ids.zone), row, security_grid::kZoneColumn);
    for (int id : {ids.closedText, ids.openText}) {
        OnUserChange(Control(id), [this, w] { OnWindowTextEdited(w); });
    }
    // The alarm-state combo gets no handler, as UpdateControls keeps it disabled.
    for (int id : {ids.minutes, ids.delayed, ids.zone}) {
        OnUserChange(Control(id), [this, w] { WindowChanged(w); });
    }
    OnUserChange(Control(ids.room), [this, w] { OnRoomChosen(w); });
}

// Combo boxes are absent on purpose: their choices are read in OnOK. The range check of an input's
// minutes relies on connected_, so LoadInputs must have run before the first exchange.
void CPropPageRMSicherheit::DoDataExchange(DataExchange& dx) {
    for (int i = 0; i < kInputs; ++i) {
        const InputIds& ids = kInputRows[static_cast<size_t>(i)];
        Texts& input = inputs_[static_cast<size_t>(i)];
        dx.Text(ids.name, names_[static_cast<size_t>(i)]);
        dx.Text(ids.onText, input.on);
        dx.Text(ids.offText, input.off);
        dx.Check(ids.delayed, input.delayed);
        dx.Text(ids.minutes, input.minutes);
        // A hidden row cannot be corrected by the user; it is not stored either.
        if (connected_[static_cast<size_t>(i)]) dx.MinMax(input.minutes, 0, kMaxMinutes);
        dx.Text(ids.sensor, sensors_[static_cast<size_t>(i)]);
    }
    for (int w = 0; w < kWindowRows; ++w) {
        const WindowIds& ids = kWindowRowIds[static_cast<size_t>(w)];
        Texts& window = windows_[static_cast<size_t>(w)];
        dx.Text(ids.closedText, window.on);
        dx.Text(ids.openText, window.off);
        dx.Check(ids.delayed, window.delayed);
        dx.Text(ids.minutes, window.minutes);
        // Checked whether or not a room is chosen, because OnOK stores every existing contact.
        dx.MinMax(window.minutes, 0, kMaxMinutes);
    }
    dx.Text(kArmingDelay, armingDelay_);
    dx.MinMax(armingDelay_, 0, kMaxMinutes);
    dx.Check(kShowPage, showPage_);
}

// --- combo boxes ---------------------------------------------------------------------------------

void CPropPageRMSicherheit::FillZoneCombo(QComboBox* combo, int zone) {
    combo->clear();
    // The three zone texts must have consecutive string numbers: zone 3 uses kZone1 + 2 and
    // carries the code 3.
    for (int z = 1; z <= kZones; ++z) AddItem(combo, lt::kZone1 + z - 1, z);
    SelectComboShowingCode(combo, zone);
}

// The code, not the position, is what gets stored: the first text (on or closed) stands for 1, the
// second (off or open) for 0, and the dashes for kNoAlarm. The list is rebuilt from scratch, so
// callers must have read the current choice before the call.
void CPropPageRMSicherheit::FillAlarmStateCombo(QComboBox* combo, const QString& first,
                                                const QString& second, int state) {
    combo->clear();
    AddComboItem(combo, second, 0);
    AddComboItem(combo, first, 1);
    AddDashes(combo, kNoAlarm);
    SelectComboShowingCode(combo, state);
}

// Offers "none" plus each room that exists, has at least one window contact point in use and is
// not already watched by another row. The code of an entry is the room's index.
void CPropPageRMSicherheit::FillRoomCombo(QComboBox* combo, int room, int row) {
    combo->clear();
    AddItem(combo, rm_text::kNone, kNoObject);
    const int rooms = VersionFrom(rm_version::kFullCapacity) ? CRoomManager::kRooms : kFewRooms;
    for (int r = 0; r < rooms; ++r) {
        bool watched = false;
        for (int other = 0; other < kWindowRows; ++other) {
            // The row itself is left out of the comparison; otherwise its own room would vanish
            // from its list.
            if (other != row && ChosenRoom(other) == r) watched = true;
        }
        bool contact = false;
        for (int c = 0; c < kContactsPerRoom; ++c) {
            if (InUse(rm_page::kFirstWindowContact + kContactsPerRoom * r + c)) contact = true;
        }
        const CRMRaum* model = RMElement(Rm().rooms, r);
        if (model && contact && !watched) AddComboItem(combo, QStr(model->name), r);
    }
    SelectComboShowingCode(combo, room);
}

// While the page is being filled the combos are still empty, and a room the list lacks shows as
// its number: the stored rooms count.
int CPropPageRMSicherheit::ChosenRoom(int w) const {
    return HeldCode(Combo(kWindowRowIds[static_cast<size_t>(w)].room),
                    storedRooms_[static_cast<size_t>(w)]);
}

// --- filling -------------------------------------------------------------------------------------

bool CPropPageRMSicherheit::OnInitDialog() {
    // Both loaders must come before UpdateControls, which reads connected_ and the chosen rooms,
    // and before UpdateData(false), which shows the loaded members.
    LoadInputs();
    LoadWindowContacts();
    CRMSicherheitAllg& general = Rm().securityGeneral;
    armingDelay_ = ArmingDelay(general);
    showPage_ = (Flags(general) & kShowPageFlag) != 0 ? 1 : 0;
    UpdateControls();
    UpdateData(false);
    return true;
}

void CPropPageRMSicherheit::LoadInputs() {
    for (int i = 0; i < kInputs; ++i) {
        const auto n = static_cast<size_t>(i);
        const InputIds& ids = kInputRows[n];
        // Connection and sensor text are set before the null check, since they depend on the data
        // point and not on the model element.
        connected_[n] = InUse(kFirstSecurityInput + i);
        sensors_[n] = QStr(SenderText(kFirstSecurityInput + i));
        const CRMSicherheit* input = RMElement(Rm().securityInputs, i);
        if (!input) continue;
        names_[n] = QStr(input->name);
        // The order follows the members of Texts: on, off, delayed, minutes. Here cyclicReception
        // is the minutes value.
        inputs_[n] = {QStr(input->onText), QStr(input->offText), input->delayed,
                      input->cyclicReception};
        FillAlarmStateCombo(Combo(ids.alarmState), inputs_[n].on, inputs_[n].off,
                            input->alarmState);
        FillZoneCombo(Combo(ids.zone), input->zone);
    }
}

void CPropPageRMSicherheit::LoadWindowContacts() {
    // The stored rooms of all rows are collected before the first combo is filled. FillRoomCombo
    // asks for the rooms of the other rows, whose combos are still empty at that point: if row 1
    // stores room 4, row 0 must already know it to leave room 4 out of its list.
    for (int w = 0; w < kWindowRows; ++w) {
        CRMSiFenster* contact = RMElement(Rm().windowContacts, w);
        storedRooms_[static_cast<size_t>(w)] = contact ? Room(*contact) : kNoObject;
    }
    for (int w = 0; w < kWindowRows; ++w) {
        const auto n = static_cast<size_t>(w);
        const WindowIds& ids = kWindowRowIds[n];
        // Filled even when the contact is missing, so the row still has a room list; the rest of
        // the row then stays at its defaults.
        FillRoomCombo(Combo(ids.room), storedRooms_[n], w);
        CRMSiFenster* contact = RMElement(Rm().windowContacts, w);
        if (!contact) continue;
        // For a window contact, "on" holds the closed text and "off" the open text.
        windows_[n] = {QStr(contact->closedText), QStr(contact->openText), Delayed(*contact),
                       contact->cyclicReception};
        FillAlarmStateCombo(Combo(ids.alarmState), windows_[n].on, windows_[n].off,
                            AlarmState(*contact));
        FillZoneCombo(Combo(ids.zone), Zone(*contact));
    }
}

// --- reactions -----------------------------------------------------------------------------------

// The alarm-state combo names the states by the texts as they are typed; its choice stays.
void CPropPageRMSicherheit::OnInputTextEdited(int i) {
    const auto n = static_cast<size_t>(i);
    const InputIds& ids = kInputRows[n];
    // The two edits are read directly. UpdateData(true) would exchange and check the whole page on
    // each edit.
    inputs_[n].on = Control<QLineEdit>(ids.onText)->text();
    inputs_[n].off = Control<QLineEdit>(ids.offText)->text();
    InputChanged(i);
    QComboBox* states = Combo(ids.alarmState);
    const CRMSicherheit* input = RMElement(Rm().securityInputs, i);
    // HeldCode is an argument, so it is evaluated before FillAlarmStateCombo clears the list; that
    // is how the choice survives the rebuild. The stored state, or 0 without an element, is the
    // fallback.
    FillAlarmStateCombo(states, inputs_[n].on, inputs_[n].off,
                        HeldCode(states, input ? input->alarmState : 0));
}

// Works like OnInputTextEdited. The alarm-state combo is refilled although it is disabled, because
// it displays these texts.
void CPropPageRMSicherheit::OnWindowTextEdited(int w) {
    const auto n = static_cast<size_t>(w);
    const WindowIds& ids = kWindowRowIds[n];
    windows_[n].on = Control<QLineEdit>(ids.closedText)->text();
    windows_[n].off = Control<QLineEdit>(ids.openText)->text();
    WindowChanged(w);
    QComboBox* states = Combo(ids.alarmState);
    CRMSiFenster* contact = RMElement(Rm().windowContacts, w);
    FillAlarmStateCombo(states, windows_[n].on, windows_[n].off,
                        HeldCode(states, contact ? AlarmState(*contact) : 0));
}

// Rebuilds the room lists of the other rows. If row 0 moves from room 1 to room 2, row 1 loses
// room 2 and can choose room 1 again. The row's own list stays valid, as it depends only on the
// choices of the others.
void CPropPageRMSicherheit::OnRoomChosen(int w) {
    WindowChanged(w);
    for (int other = 0; other < kWindowRows; ++other) {
        if (other == w) continue;
        QComboBox* rooms = Combo(kWindowRowIds[static_cast<size_t>(other)].room);
        // ChosenRoom reads the present choice before the call clears the combo, so each row keeps
        // its room.
        FillRoomCombo(rooms, ChosenRoom(other), other);
    }
    // Needed because choosing a room, or none, switches the remaining fields of the row on or off.
    UpdateControls();
}

// Inputs without a connection are hidden, whereas window rows without a room are only disabled.
// The room combo is left enabled, since choosing a room there is what brings the row to life.
void CPropPageRMSicherheit::UpdateControls() {
    for (int i = 0; i < kInputs; ++i) {
        const InputIds& ids = kInputRows[static_cast<size_t>(i)];
        for (int id : {ids.name, ids.onText, ids.offText, ids.alarmState, ids.delayed, ids.minutes,
                       ids.zone, ids.sensor}) {
            ShowControl(this, id, connected_[static_cast<size_t>(i)]);
        }
    }
    ShowControl(this, kShowPage, VersionFrom(rm_version::kFullCapacity));
    for (int w = 0; w < kWindowRows; ++w) {
        const WindowIds& ids = kWindowRowIds[static_cast<size_t>(w)];
        const bool watching = ChosenRoom(w) != kNoObject;
        for (int id : {ids.closedText, ids.openText, ids.delayed, ids.minutes, ids.zone}) {
            EnableControl(this, id, watching);
        }
        // Which state raises the alarm is shown, not chosen, for a window contact.
        EnableControl(this, ids.alarmState, false);
    }
}

// --- storing -------------------------------------------------------------------------------------

// Combos without a selection (a stored zone outside 1..3) keep the stored value.
void CPropPageRMSicherheit::OnOK() {
    // A failed exchange or range check ends the store before the model is touched.
    if (!UpdateData(true)) return;
    for (int i = 0; i < kInputs; ++i) {
        const auto n = static_cast<size_t>(i);
        CRMSicherheit* input = RMElement(Rm().securityInputs, i);
        // Unconnected inputs keep their stored values. DoDataExchange skips their range check for
        // the same rows, so the two conditions belong together.
        if (!input || !connected_[n]) continue;
        const InputIds& ids = kInputRows[n];
        input->SetName(StdStr(names_[n]));
        input->SetOnText(StdStr(inputs_[n].on));
        input->SetOffText(StdStr(inputs_[n].off));
        // The choice comes straight from the combo, as it has no page member.
        StoreSelection(Combo(ids.alarmState), input->alarmState);
        input->delayed = inputs_[n].delayed;
        input->cyclicReception = inputs_[n].minutes;
        StoreSelection(Combo(ids.zone), input->zone);
    }
    CRMSicherheitAllg& general = Rm().securityGeneral;
    // The page's bit is cleared first and then set again if the box is ticked, so unticking works
    // and the other bits of the word are kept.
    Flags(general) = (Flags(general) & ~kShowPageFlag) | (showPage_ != 0 ? kShowPageFlag : 0);
    for (int w = 0; w < kWindowRows; ++w) {
        const auto n = static_cast<size_t>(w);
        CRMSiFenster* contact = RMElement(Rm().windowContacts, w);
        if (!contact) continue;
        const WindowIds& ids = kWindowRowIds[n];
        // With "none" selected this stores kNoObject. The other settings of the contact are still
        // written below, so they remain for a room chosen later.
        StoreSelection(Combo(ids.room), Room(*contact));
        contact->SetClosedText(StdStr(windows_[n].on));
        contact->SetOpenText(StdStr(windows_[n].off));
        StoreSelection(Combo(ids.alarmState), AlarmState(*contact));
        Delayed(*contact) = windows_[n].delayed;
        contact->cyclicReception = windows_[n].minutes;
        StoreSelection(Combo(ids.zone), Zone(*contact));
    }
    ArmingDelay(general) = armingDelay_;
    // Requested only after the inputs, the contacts and the general record hold their new values.
    RequestUndoSnapshot();
    RmPage::OnOK();
}

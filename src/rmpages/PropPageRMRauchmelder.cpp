/*
 * Edits the five smoke-detector rows and the common reaction to smoke by way of copies held in
 * rows_ and some plain members. OnInitDialog loads the copies from the room manager, fills the
 * combos, puts the copies into the controls and lets UpdateControls show and enable what applies.
 * While the user works, handlers mark the block of settings that changed and refill combos whose
 * entries depend on other controls. OnOK reads the controls back through DoDataExchange and writes
 * to the room manager if that succeeds. Combos are not part of the exchange; their selections are
 * stored straight from the controls.
 */
#include "rmpages/PropPageRMRauchmelder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "model/Comp.h"
#include "rmpages/RmPageTexts.h"
#include "rmpages/RmReleaseCombos.h"
#include "roommanager/RoomManagerVersions.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/UserTouch.h"

namespace {

// res/strings/rmsmoke.txt
namespace smoke_text {
inline constexpr int kCaption = 49690;
inline constexpr int kOnColumn = 49691;
inline constexpr int kAlarmState = 49692;
inline constexpr int kCyclic = 49693;
inline constexpr int kAction = 49694;
inline constexpr int kBeeper = 49695;
inline constexpr int kOffAfter = 49696;
inline constexpr int kMinutes = 49697;
inline constexpr int kBeeperOnFaults = 49698;
}  // namespace smoke_text

using Page = CPropPageRMRauchmelder;

namespace smoke_grid {
// CreateControls places the headers and BuildRow the fields by these same values, so reordering
// the enum moves a header together with its fields.
enum Column { kNameColumn, kOnColumn, kOffColumn, kStateColumn, kCyclicColumn, kSourceColumn };
}  // namespace smoke_grid

// The alarm-state entries carry these codes as data. Their texts are whatever the user types, so
// the code alone identifies a state.
constexpr int kStateOff = 0;
constexpr int kStateOn = 1;

}  // namespace

CPropPageRMRauchmelder::CPropPageRMRauchmelder(const DevicePageRequest& request)
    : RmPage(kResource, smoke_text::kCaption, request) {}

QComboBox* CPropPageRMRauchmelder::Combo(int id) const {
    return Control<QComboBox>(id);
}

// Marks a single input: an edit in row 2 hands Touch the flag of smoke input 2. A row without an
// element hands it a null pointer instead.
void CPropPageRMRauchmelder::InputChanged(int r) {
    CRMRauchEingang* input = RMElement(Rm().smokeInputs, r);
    Touch(input ? &input->changed : nullptr);
}

// Marks the block shared by all rows: the switched output, the beeper, their minutes and the box
// for faults. The show-page box belongs to another block, see OnShowPage.
void CPropPageRMRauchmelder::GeneralChanged() {
    Touch(&Rm().smokeGeneral.changed);
}

// --- fillers and texts ---------------------------------------------------------------------------

void CPropPageRMRauchmelder::FillStateCombo(QComboBox* combo, const QString& onText,
                                            const QString& offText, int state) {
    // Clearing first lets OnStateText refill a combo that already has entries. The selection goes
    // by code and not by text, since the two states may be given equal or empty texts.
    combo->clear();
    AddComboItem(combo, offText, kStateOff);
    AddComboItem(combo, onText, kStateOn);
    SelectComboShowingCode(combo, state);
}

void CPropPageRMRauchmelder::FillObjectCombo(QComboBox* combo, int kind, int index,
                                             int flags) const {
    // The five object kinds go to the filler shared with the release conditions. Anything else,
    // such as kNone while the action is off, gets a list with the dashes entry selected. That
    // branch also enables the combo, so OnInitDialog and OnAction call UpdateControls after
    // filling to disable it again where the action is off.
    switch (kind) {
        case CRMVar::kOutput:
        case CRMVar::kInput:
        case CRMVar::kFlag:
        case CRMVar::kTimeSwitch:
        case CRMVar::kShading:
            rm_release::FillObjectCombo(*m_pComp, combo, kind, index, flags);
            return;
        default:
            combo->clear();
            combo->setEnabled(true);
            AddDashes(combo, 0);
            combo->setCurrentIndex(0);
    }
}

std::string CPropPageRMRauchmelder::DescribeSource(int dataPoint) const {
    return SenderText(dataPoint);
}

// --- controls ------------------------------------------------------------------------------------

void CPropPageRMRauchmelder::CreateControls() {
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(MakeLabel(rm_text::kDisplayText), 0, smoke_grid::kNameColumn);
    grid->addWidget(MakeLabel(smoke_text::kOnColumn), 0, smoke_grid::kOnColumn);
    grid->addWidget(MakeLabel(rm_text::kOffColumn), 0, smoke_grid::kOffColumn);
    grid->addWidget(MakeLabel(smoke_text::kAlarmState), 0, smoke_grid::kStateColumn);
    auto* cyclic = Numbered(MakeLabel(smoke_text::kCyclic), kCyclicHeader);
    cyclic->setWordWrap(true);
    grid->addWidget(cyclic, 0, smoke_grid::kCyclicColumn);
    grid->addWidget(MakeLabel(rm_text::kInputSensor), 0, smoke_grid::kSourceColumn);
    // Grid row 0 holds the headers, so input 0 goes into grid row 1 and input 4 into grid row 5.
    for (int r = 0; r < kRows; ++r) BuildRow(grid, r, r + 1);
    grid->setColumnStretch(smoke_grid::kSourceColumn, 1);
    layout->addLayout(grid);
    layout->addSpacing(12);
    // A grid of its own keeps the wide name and source columns above from setting the column
    // widths down here.
    auto* general = new QGridLayout;
    BuildGeneral(general, 0);
    layout->addLayout(general);
    auto* show = Numbered(new QCheckBox(Text(rm_text::kShowPage), this), kShowPage);
    OnUserChange(show, [this] { OnShowPage(); });
    layout->addWidget(show);
    layout->addStretch(1);
}

// Numbers the row's controls with RowId, by which the other methods find them again: the cyclic
// edit of row 2 is 1400 + 20 + 4 = 1424. A part added to the enum needs a control here, because
// UpdateControls calls setVisible for each number below kParts without a null test.
void CPropPageRMRauchmelder::BuildRow(QGridLayout* grid, int r, int gridRow) {
    auto* name = Numbered(new QLineEdit(this), RowId(r, kDisplayText));
    auto* on = Numbered(new QLineEdit(this), RowId(r, kOnText));
    auto* off = Numbered(new QLineEdit(this), RowId(r, kOffText));
    auto* state = Numbered(new QComboBox(this), RowId(r, kAlarmState));
    auto* cyclic = Numbered(new QLineEdit(this), RowId(r, kCyclic));
    auto* source = Numbered(new QLineEdit(this), RowId(r, kSource));
    // The source is a text made by DescribeSource and not a setting, hence read-only and without a
    // change handler.
    source->setReadOnly(true);
    name->setMinimumWidth(130);
    on->setMaximumWidth(90);
    off->setMaximumWidth(90);
    state->setMinimumWidth(90);
    cyclic->setMaximumWidth(60);
    source->setMinimumWidth(200);
    grid->addWidget(name, gridRow, smoke_grid::kNameColumn);
    grid->addWidget(on, gridRow, smoke_grid::kOnColumn);
    grid->addWidget(off, gridRow, smoke_grid::kOffColumn);
    grid->addWidget(state, gridRow, smoke_grid::kStateColumn);
    grid->addWidget(cyclic, gridRow, smoke_grid::kCyclicColumn);
    grid->addWidget(source, gridRow, smoke_grid::kSourceColumn);
    for (QWidget* control : {static_cast<QWidget*>(name), static_cast<QWidget*>(state),
                             static_cast<QWidget*>(cyclic)}) {
        // r is captured by value: the handler runs after BuildRow has returned, when a reference
        // to its parameter would dangle.
        OnUserChange(control, [this, r] { InputChanged(r); });
    }
    // The two state texts need a handler of their own, because a new text must also appear in the
    // alarm-state combo.
    for (QWidget* control : {on, off}) OnUserChange(control, [this, r] { OnStateText(r); });
}

void CPropPageRMRauchmelder::BuildGeneral(QGridLayout* grid, int gridRow) {
    grid->addWidget(MakeLabel(smoke_text::kAction), gridRow, 0, 1, 2);
    auto* action = Numbered(new QCheckBox(this), kAction);
    auto* output = Numbered(new QComboBox(this), kOutput);
    output->setMinimumWidth(160);
    auto* actionMinutes = Numbered(new QLineEdit(this), kActionMinutes);
    auto* beeper = Numbered(new QCheckBox(Text(smoke_text::kBeeper), this), kBeeper);
    auto* beeperMinutes = Numbered(new QLineEdit(this), kBeeperMinutes);
    auto* faults =
        Numbered(new QCheckBox(Text(smoke_text::kBeeperOnFaults), this), kBeeperOnFaults);
    actionMinutes->setMaximumWidth(50);
    beeperMinutes->setMaximumWidth(50);

    auto* actionRow = new QHBoxLayout;
    actionRow->addWidget(action);
    actionRow->addWidget(output, 1);
    grid->addLayout(actionRow, gridRow + 1, 0, 1, 2);
    grid->addWidget(MakeLabel(smoke_text::kOffAfter), gridRow + 1, 2);
    grid->addWidget(actionMinutes, gridRow + 1, 3);
    grid->addWidget(MakeLabel(smoke_text::kMinutes), gridRow + 1, 4);
    grid->addWidget(beeper, gridRow + 2, 0, 1, 2);
    grid->addWidget(MakeLabel(smoke_text::kOffAfter), gridRow + 2, 2);
    grid->addWidget(beeperMinutes, gridRow + 2, 3);
    grid->addWidget(MakeLabel(smoke_text::kMinutes), gridRow + 2, 4);
    grid->addWidget(faults, gridRow + 3, 0, 1, 6);
    grid->setColumnStretch(5, 1);

    OnUserChange(action, [this] { OnAction(); });
    OnUserChange(beeper, [this] {
        GeneralChanged();
        UpdateControls();
    });
    // outputChosen_ tells a pick by the user from a list that OnAction merely refilled; OnOK needs
    // the difference when it decides about the target.
    OnUserChange(output, [this] {
        outputChosen_ = true;
        GeneralChanged();
    });
    for (QWidget* control : {static_cast<QWidget*>(actionMinutes),
                             static_cast<QWidget*>(beeperMinutes), static_cast<QWidget*>(faults)}) {
        OnUserChange(control, [this] { GeneralChanged(); });
    }
}

// --- data ----------------------------------------------------------------------------------------

// Only a shown row's minutes are checked: a hidden one could not be corrected and is written back
// as it was loaded. A switch-off time is checked while its edit can be used.
void CPropPageRMRauchmelder::DoDataExchange(DataExchange& dx) {
    for (int r = 0; r < kRows; ++r) {
        Row& row = rows_[static_cast<std::size_t>(r)];
        dx.Text(RowId(r, kDisplayText), row.name);
        dx.Text(RowId(r, kOnText), row.onText);
        dx.Text(RowId(r, kOffText), row.offText);
        dx.Text(RowId(r, kCyclic), row.cyclic);
        if (row.inUse) dx.MinMax(row.cyclic, 0, kCyclicMax);
    }
    dx.Check(kAction, action_);
    dx.Check(kBeeper, beeper_);
    dx.Text(kActionMinutes, actionMinutes_);
    // Relies on the enabled state that UpdateControls set, so a handler that switches the action
    // or the beeper has to call UpdateControls before the next exchange.
    if (Control(kActionMinutes)->isEnabled()) dx.MinMax(actionMinutes_, 0, kSwitchOffMax);
    dx.Text(kBeeperMinutes, beeperMinutes_);
    if (Control(kBeeperMinutes)->isEnabled()) dx.MinMax(beeperMinutes_, 0, kSwitchOffMax);
    dx.Check(kBeeperOnFaults, beeperOnFaults_);
    dx.Check(kShowPage, showPage_);
}

bool CPropPageRMRauchmelder::OnInitDialog() {
    for (int r = 0; r < kRows; ++r) {
        Row& row = rows_[static_cast<std::size_t>(r)];
        // Set ahead of the null test, because UpdateControls hides rows by it whether or not an
        // element exists. Row 3 asks about data point 183.
        row.inUse = InUse(kFirstSmokeInput + r);
        const CRMRauchEingang* input = RMElement(Rm().smokeInputs, r);
        if (!input) continue;
        row.name = QStr(input->name);
        row.onText = QStr(input->onText);
        row.offText = QStr(input->offText);
        row.cyclic = input->cyclicReception;
        FillStateCombo(Combo(RowId(r, kAlarmState)), row.onText, row.offText, input->alarmState);
    }
    const CRMRauchAllg& general = Rm().smokeGeneral;
    action_ = general.actionOn != 0 ? 1 : 0;
    beeper_ = general.beeperOn != 0 ? 1 : 0;
    actionMinutes_ = general.actionMinutes;
    beeperMinutes_ = general.beeperMinutes;
    beeperOnFaults_ = general.beeperOnFaults != 0 ? 1 : 0;
    // The flag shares its word with other bits and is masked out: 6 & 2 is 2 and sets the box, 5 &
    // 2 is 0 and clears it.
    showPage_ = (Rm().securityGeneral.valueR & kShowPageFlag) != 0 ? 1 : 0;
    // A configuration made on the device may switch an analog output; it is offered as it is
    // until the user changes the action.
    if (action_ != 0) {
        FillObjectCombo(Combo(kOutput), CRMVar::kOutput, general.actionTarget.index, 0);
        SelectComboShowingCode(Combo(kOutput), general.actionTarget.index);
    } else {
        FillObjectCombo(Combo(kOutput), CRMVar::kNone, general.actionTarget.index,
                        rm_release::kSwitchingOnly);
    }
    for (int r = 0; r < kRows; ++r) {
        Control<QLineEdit>(RowId(r, kSource))->setText(QStr(DescribeSource(kFirstSmokeInput + r)));
    }
    // The boxes must be filled before UpdateControls runs, since it reads them and not action_ and
    // beeper_. The other way round it would disable the edits of an action that is on. MarkFilled
    // follows the filling of the output list, because OnOK later asks UserTouched about that
    // combo.
    UpdateData(false);
    MarkFilled(Control(kOutput));
    UpdateControls();
    return true;
}

// Works on what the controls show, so that the handlers need not read them first.
void CPropPageRMRauchmelder::UpdateControls() {
    for (int r = 0; r < kRows; ++r) {
        const bool inUse = rows_[static_cast<std::size_t>(r)].inUse;
        // Counting through the parts works because Part runs from kDisplayText to kParts without
        // gaps. Hidden rows keep their controls, so their loaded texts pass through the exchange
        // in OnOK unchanged.
        for (int part = kDisplayText; part < kParts; ++part) {
            Control(RowId(r, static_cast<Part>(part)))->setVisible(inUse);
        }
    }
    const bool action = Control<QCheckBox>(kAction)->isChecked();
    EnableControl(this, kActionMinutes, action);
    EnableControl(this, kOutput, action);
    EnableControl(this, kBeeperMinutes, Control<QCheckBox>(kBeeper)->isChecked());
    ShowControl(this, kShowPage, VersionFrom(rm_version::kFullCapacity));
}

// --- handlers ------------------------------------------------------------------------------------

// The alarm-state combo names the states with the texts as they are typed.
void CPropPageRMRauchmelder::OnStateText(int r) {
    InputChanged(r);
    QComboBox* state = Combo(RowId(r, kAlarmState));
    const CRMRauchEingang* input = RMElement(Rm().smokeInputs, r);
    // The selection has to be read before FillStateCombo clears the list. If code 1 is selected
    // and its text is changed from "Alarm" to "Rauch", the new list shows "Rauch" with code 1
    // still selected. The texts come from the edits, as rows_ still holds those of the last
    // exchange.
    const int selected = HeldCode(state, input ? input->alarmState : kStateOff);
    FillStateCombo(state, Control<QLineEdit>(RowId(r, kOnText))->text(),
                   Control<QLineEdit>(RowId(r, kOffText))->text(), selected);
}

// Once the user changes the action, only switching outputs in use are offered.
void CPropPageRMRauchmelder::OnAction() {
    const bool action = Control<QCheckBox>(kAction)->isChecked();
    // Clearing the box replaces the outputs by the dashes. Setting it again builds the list from
    // the stored target index and not from an output picked in between.
    FillObjectCombo(Combo(kOutput), action ? CRMVar::kOutput : CRMVar::kNone,
                    Rm().smokeGeneral.actionTarget.index, rm_release::kSwitchingOnly);
    GeneralChanged();
    UpdateControls();
}

// The box belongs to the general security settings: they are marked, not the configuration
// block.
void CPropPageRMRauchmelder::OnShowPage() {
    // Only marks the change; the bit itself is written in OnOK.
    SetModified(true);
    Rm().securityGeneral.changed = 1;
}

void CPropPageRMRauchmelder::OnOK() {
    // A failed exchange returns before the first write, so the room manager does not end up with
    // half of the page.
    if (!UpdateData(true)) return;
    for (int r = 0; r < kRows; ++r) {
        CRMRauchEingang* input = RMElement(Rm().smokeInputs, r);
        if (!input) continue;
        const Row& row = rows_[static_cast<std::size_t>(r)];
        input->SetName(StdStr(row.name));
        input->SetOnText(StdStr(row.onText));
        input->SetOffText(StdStr(row.offText));
        StoreSelection(Combo(RowId(r, kAlarmState)), input->alarmState);
        input->cyclicReception = row.cyclic;
    }
    CRMRauchAllg& general = Rm().smokeGeneral;
    general.actionOn = action_;
    general.beeperOn = beeper_;
    general.actionMinutes = actionMinutes_;
    general.beeperMinutes = beeperMinutes_;
    std::int32_t& flags = Rm().securityGeneral.valueR;
    // Changes one bit and keeps the others: a set box turns 5 into 5 | 2 = 7, a cleared one turns
    // 7 into 7 & ~2 = 5. A plain assignment would wipe the other security flags.
    flags = showPage_ != 0 ? (flags | kShowPageFlag) : (flags & ~kShowPageFlag);
    // The box shows a stored byte as set or not; left alone, the byte stays as stored.
    general.beeperOnFaults =
        TouchedValue(Control(kBeeperOnFaults), general.beeperOnFaults, beeperOnFaults_);
    // The target follows the action once the user switched it or chose another output; an
    // action clicked back to how it opened keeps the stored output, though the list refilled at
    // the clicks may not hold it, and so does an output chosen away and back.
    if (UserTouched(Control(kAction)) || (outputChosen_ && UserTouched(Control(kOutput)))) {
        // Kind and index belong together: the kind comes from the box, the index from the list
        // that OnAction filled to match the box.
        general.actionTarget.kind = action_ != 0 ? CRMVar::kOutput : CRMVar::kNone;
        StoreSelection(Combo(kOutput), general.actionTarget.index);
    }
    RequestUndoSnapshot();
    RmPage::OnOK();
}
